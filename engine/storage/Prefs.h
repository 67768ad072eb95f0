#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// The preferences store: string keys to integers or strings, kept in the data folder (Storage).
//
// Every change is appended at once to the store file as one checksummed record, so a killed process
// loses nothing it had set. The end of each frame with changes asks a background thread to sync the file
// to disk (a power cut loses at most about that frame); quitting, going to the background and Flush sync
// before they return. At each load, and when the
// record log grows long, the store is compacted: a fresh file is written and synced, the old one is kept
// as the previous copy, and the fresh one is renamed into place. Loading falls back to the previous copy
// when the current file is damaged; when both are, they are set aside and the store starts empty.
//
// The store loads on first use. A key holds one value: setting it as an integer replaces a string and
// the other way round; reading it as the other kind gives the default.
class Prefs {
public:
    static constexpr std::string_view kFileName = "preferences.store";

    static int GetInt(std::string_view key, int defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool HasKey(std::string_view key);

    static void SetInt(std::string_view key, int value);
    // Sets several integers as one change: after a kill the store holds all of them or none.
    static void SetInts(std::initializer_list<std::pair<std::string_view, int>> values);
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Makes every change so far durable on disk before returning.
    static void Flush();
    // Flushes and forgets the loaded store; the next use loads it again from the data folder.
    static void Close();

    struct Entry {
        std::string key;
        bool isString = false;
        int intValue = 0;
        std::string stringValue;
    };
    // Every key in key order, for the harness's state picture and the debug panel.
    static std::vector<Entry> Entries();

    // Records the log may hold beyond one per key before the store is compacted (default 4096).
    static void SetCompactionSlack(int records);
};

}  // namespace engine
