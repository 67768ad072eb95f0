/*
 * Decides whether the game may treat the network as reachable, trying three sources in order: the
 * forced-offline switch, a pinned answer, then the system's own report. The system's report is
 * cached in file-level state together with the time of its probe, so frequent callers do not list
 * the network interfaces on each call.
 */
#include "platform/Reachability.h"

#include "engine/app/Application.h"
#include "engine/core/Time.h"

#if defined(__linux__) && !defined(__ANDROID__)
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#endif

namespace platform {
namespace {

bool g_forcedOffline = false;
// Unscaled time of the last probe; negative means none has run yet.
double g_lastProbe = -1;
bool g_lastResult = true;
std::optional<bool> g_answer;

bool ProbeSystem() {
#if defined(__linux__) && !defined(__ANDROID__)
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return true;  // cannot tell: do not freeze the game for it
    bool online = false;
    for (ifaddrs* a = list; a && !online; a = a->ifa_next) {
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) ||
            !(a->ifa_flags & IFF_RUNNING))
            continue;
        int family = a->ifa_addr->sa_family;
        online = family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    return online;
#else
    return true;
#endif
}

}  // namespace

bool Reachability::IsOnline() {
    if (g_forcedOffline) return false;
    if (g_answer) return *g_answer;
    return SystemOnline();
}

void Reachability::SetSystemAnswer(std::optional<bool> online) {
    g_answer = online;
}

bool Reachability::SystemOnline() {
    if (engine::Application::Headless()) return true;
    // The game asks every frame; the system is asked at most once a second.
    double now = engine::Time::unscaledTime;
    // The last test catches a clock that went backwards: after a probe at 50 s and a clock set
    // back to 2 s, the old answer would otherwise stand for another 49 seconds.
    if (g_lastProbe < 0 || now - g_lastProbe >= 1.0 || now < g_lastProbe) {
        g_lastProbe = now;
        g_lastResult = ProbeSystem();
    }
    return g_lastResult;
}

void Reachability::SetForcedOffline(bool offline) {
    g_forcedOffline = offline;
}

bool Reachability::ForcedOffline() {
    return g_forcedOffline;
}

}  // namespace platform
