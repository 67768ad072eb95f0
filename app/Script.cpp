/*
 * Turns the text of a script into a list of checked commands without running any of them.
 * ParseScript cuts the text into lines and Tokenize cuts a line into words; the first word then
 * picks the branch that fills one Command, with ParseTarget and ParseConditionTokens reading
 * positions and conditions. The text helpers report a problem as a message and success as an empty
 * string. The first bad line ends the parse, so a caller must look at the error before using the
 * commands, which may hold the lines read up to there.
 */
#include "app/Script.h"

#include <fmt/format.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <fstream>
#include <sstream>

namespace pawcare {
namespace {

// The text is stored without its quotes, so the flag is what tells the text "true" from the value
// true, or "5" from the number 5, in a condition.
struct Token {
    std::string text;
    bool quoted = false;
};

// Splits a line into words; double quotes group words ("a b") and allow \" and \\ inside. A # outside
// quotes starts a comment. Returns an error message, or "".
std::string Tokenize(std::string_view line, std::vector<Token>& out, std::string& source) {
    size_t i = 0;
    size_t end = line.size();
    while (i < end) {
        while (i < end && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= end || line[i] == '#') break;
        Token t;
        // A word ends at a blank outside quotes, so quotes may open in its middle: node:"Main
        // Menu"/Play is the single word node:Main Menu/Play.
        while (i < end && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            // An unquoted # ends the word it touches, so `wait 5#note` reads as 5. Once a word has
            // had a quoted part, # is an ordinary character in the rest of it.
            if (line[i] == '#' && !t.quoted) break;
            if (line[i] != '"') {
                t.text.push_back(line[i++]);
                continue;
            }
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < end) {
                char c = line[i++];
                // Only a quote or a backslash can be escaped. Before any other character the
                // backslash stays, so \n remains two characters.
                if (c == '\\' && i < end && (line[i] == '"' || line[i] == '\\')) {
                    t.text.push_back(line[i++]);
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    t.text.push_back(c);
                }
            }
            if (!closed) return "a quoted text is not closed";
        }
        // An empty word can only come from a pair of quotes with nothing between them. It is kept,
        // which is why later checks test for empty names.
        out.push_back(std::move(t));
        if (i < end && line[i] == '#') break;
    }
    // The command as written, without its comment, for messages.
    size_t last = 0;
    // A second pass over the raw line is needed because the words have lost their quotes and
    // spacing. `last` ends up one past the last character that is neither blank nor comment: for "
    // wait 5  # rest", first is 2 and last is 8, which gives "wait 5". A line with only a comment
    // gives an empty source.
    bool inQuote = false;
    for (size_t k = 0; k < line.size(); ++k) {
        char c = line[k];
        if (c == '\\' && inQuote) {
            ++k;
            continue;
        }
        if (c == '"') inQuote = !inQuote;
        if (c == '#' && !inQuote) break;
        if (c != ' ' && c != '\t' && c != '\r') last = k + 1;
    }
    size_t first = line.find_first_not_of(" \t");
    source =
        first == std::string_view::npos || first >= last ? "" : std::string(line.substr(first, last - first));
    return "";
}

bool ParseDouble(std::string_view s, double& out) {
    if (s.empty()) return false;
    // The whole text must be used up, so "5s" is refused. from_chars takes no leading plus sign,
    // so "+5" is refused too. `out` may already have changed when this returns false.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);  // rejects nan and inf
}

bool ParseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // A number too large for an int comes back as an error code, so it is refused and not cut
    // down; "2.5" fails because part of it is left over.
    return ec == std::errc() && p == s.data() + s.size();
}

// Zero is allowed, while a quoted number is not.
bool ParseSeconds(const Token& t, double& out) {
    return !t.quoted && ParseDouble(t.text, out) && out >= 0;
}

// "A//B" names B somewhere below A: every step needs a name.
std::string CheckBelowPath(std::string_view path) {
    for (size_t at = 0;;) {
        size_t next = path.find("//", at);
        // Each pass checks the piece up to the next double slash. "A//B" gives A and B; "A///B"
        // leaves "/B" and "A//" leaves an empty piece, and both are refused. Single slashes inside
        // a piece are fine.
        std::string_view step = path.substr(at, next == std::string_view::npos ? next : next - at);
        if (step.empty() || step.front() == '/' || step.back() == '/')
            return fmt::format("'{}': write node:A//B with a name on each side of //", path);
        if (next == std::string_view::npos) return "";
        at = next + 2;
    }
}

std::string ParseTarget(const Token& t, Target& out) {
    out.text = t.text;
    // Leading slashes are dropped from the path, so node:/A and node:A mean the same. `text` keeps
    // the target as written.
    if (t.text.starts_with("node:")) {
        out.isNode = true;
        out.path = t.text.substr(5);
        while (!out.path.empty() && out.path.front() == '/') out.path.erase(0, 1);
        if (out.path.empty()) return "node: needs a node name or path";
        return CheckBelowPath(out.path);
    }
    size_t comma = t.text.find(',');
    double x = 0, y = 0;
    // The missing comma must be ruled out before the text is cut at it. Each side has to be a
    // complete number, and blanks around the comma would already have split the word.
    if (t.quoted || comma == std::string::npos ||
        !ParseDouble(std::string_view(t.text).substr(0, comma), x) ||
        !ParseDouble(std::string_view(t.text).substr(comma + 1), y))
        return fmt::format("'{}' is not a target: write x,y in reference pixels or node:PATH", t.text);
    out.point = {static_cast<float>(x), static_cast<float>(y)};
    return "";
}

bool ValidKey(std::string_view k) {
    if (k.empty() || k.front() == '.' || k.back() == '.') return false;
    for (char c : k)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-' || c == '[' ||
              c == ']'))
            return false;
    return true;
}

// "pets[0].state" reads as "pets.0.state".
std::string NormalizeKey(std::string_view k) {
    std::string out;
    for (char c : k) {
        if (c == '[')
            out.push_back('.');
        else if (c != ']')
            out.push_back(c);
    }
    return out;
}

// The words again, quoted where they were, for messages.
std::string Join(const std::vector<Token>& tokens) {
    std::string out;
    for (auto& t : tokens) {
        if (!out.empty()) out.push_back(' ');
        out += t.quoted ? "\"" + t.text + "\"" : t.text;
    }
    return out;
}

// Takes the words by value because it removes each leading `not`. It sets only the fields its kind
// of condition needs, so `c` must come in fresh.
std::string ParseConditionTokens(std::vector<Token> t, Condition& c) {
    using K = Condition::Kind;
    while (!t.empty() && !t[0].quoted && t[0].text == "not") {
        // Each `not` flips the flag, so two of them cancel out.
        c.negate = !c.negate;
        t.erase(t.begin());
    }
    if (t.empty()) return "a condition is missing";
    // A quoted first word counts as no keyword. It falls through to the comparison below, which
    // refuses it as a key.
    const std::string& w = t[0].quoted ? std::string() : t[0].text;
    auto expect = [&](size_t n, const char* form) -> std::string {
        return t.size() == n ? "" : fmt::format("write the condition as: {}", form);
    };
    if (w == "screen") {
        if (auto e = expect(3, "screen NAME open|closed"); !e.empty()) return e;
        if (t[2].text != "open" && t[2].text != "closed")
            return "write the condition as: screen NAME open|closed";
        c.kind = K::ScreenOpen;
        c.name = t[1].text;
        // Closed is stored as open with the flag flipped, so `not screen Shop closed` flips twice
        // and means open. Unloaded works the same way below.
        if (t[2].text == "closed") c.negate = !c.negate;
        return "";
    }
    if (w == "scene") {
        if (auto e = expect(3, "scene NAME loaded|unloaded"); !e.empty()) return e;
        if (t[2].text != "loaded" && t[2].text != "unloaded")
            return "write the condition as: scene NAME loaded|unloaded";
        c.kind = K::SceneLoaded;
        c.name = t[1].text;
        if (t[2].text == "unloaded") c.negate = !c.negate;
        return "";
    }
    if (w == "node") {
        if (auto e = expect(3, "node PATH active|inactive|exists"); !e.empty()) return e;
        const std::string& s = t[2].text;
        // Unlike closed and unloaded, inactive has a kind of its own and leaves the negation
        // alone.
        if (s == "active")
            c.kind = K::NodeActive;
        else if (s == "inactive")
            c.kind = K::NodeInactive;
        else if (s == "exists")
            c.kind = K::NodeExists;
        else
            return "write the condition as: node PATH active|inactive|exists";
        c.name = t[1].text;
        while (!c.name.empty() && c.name.front() == '/') c.name.erase(0, 1);
        if (c.name.empty()) return "node needs a node name or path";
        return CheckBelowPath(c.name);
    }
    if (w == "log") {
        if (auto e = expect(2, "log \"text\""); !e.empty()) return e;
        if (t[1].text.empty()) return "log needs a text to look for";
        c.kind = K::LogContains;
        c.name = t[1].text;
        return "";
    }
    // The four words above are taken only when they stand alone: `log` cannot be the key of a
    // comparison, but a longer key such as log.errors can.
    if (t.size() != 3) return fmt::format("'{}' is not a condition (see docs/harness.md)", t[0].text);
    c.kind = K::Compare;
    std::string key = t[0].text;
    if (key.starts_with("count(") && key.ends_with(")")) {
        c.count = true;
        // Cuts the 6 characters of "count(" and the closing bracket: "count(pets)" has 11
        // characters, of which 4 remain. "count()" leaves an empty key, which ValidKey refuses.
        key = key.substr(6, key.size() - 7);
    }
    // The key is checked before it is normalized, since messages and rules refer to the form with
    // brackets.
    if (t[0].quoted || !ValidKey(key))
        return fmt::format("'{}' is not a key of the state picture", t[0].text);
    c.name = NormalizeKey(key);
    static const std::pair<const char*, Condition::Op> ops[] = {
        {"==", Condition::Op::Eq}, {"!=", Condition::Op::Ne}, {"<", Condition::Op::Lt},
        {"<=", Condition::Op::Le}, {">", Condition::Op::Gt},  {">=", Condition::Op::Ge}};
    bool found = false;
    for (auto& [s, op] : ops)
        if (!t[1].quoted && t[1].text == s) {
            c.op = op;
            found = true;
        }
    if (!found) return fmt::format("'{}' is not a comparison: use == != < <= > >=", t[1].text);
    const Token& v = t[2];
    bool ordered = c.op != Condition::Op::Eq && c.op != Condition::Op::Ne;
    // Quotes decide the type before the content is looked at, so "12" in quotes is a text and 12 a
    // number.
    if (v.quoted) {
        c.valueKind = Condition::Value::String;
        c.text = v.text;
    } else if (v.text == "true" || v.text == "false") {
        c.valueKind = Condition::Value::Bool;
        c.flag = v.text == "true";
    } else if (ParseDouble(v.text, c.number)) {
        c.valueKind = Condition::Value::Number;
    } else {
        return fmt::format("'{}' is not a number (quote a text: \"{}\")", v.text, v.text);
    }
    if (ordered && c.valueKind != Condition::Value::Number)
        return "only numbers can be compared with < <= > >=";
    return "";
}

}  // namespace

std::string ParseCondition(std::string_view text, Condition& out) {
    std::vector<Token> tokens;
    std::string source;
    std::string e = Tokenize(text, tokens, source);
    if (!e.empty()) return e;
    // Clears whatever an earlier condition left, above all the negation, which the parser flips
    // and does not set. A line that cannot be split returns before this and leaves `out`
    // untouched.
    out = {};
    out.source = source;
    return ParseConditionTokens(std::move(tokens), out);
}

ScriptParse ParseScript(std::string_view text, const std::string& file) {
    ScriptParse r;
    r.script.file = file;
    using K = Command::Kind;
    // Follows the finger through the script in written order. Commands form a plain list without
    // jumps, so a tap during a press or a release without one is found here, before anything runs.
    bool pressed = false;
    int lineNo = 0;
    size_t pos = 0;
    // The end is marked by a position one past the size, so that a last line without a newline is
    // still read. For "a\nb", pos goes 0, 2, 4. An empty text gives one empty line, and so a
    // script with no commands and no error.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        std::vector<Token> t;
        Command c;
        c.line = lineNo;
        auto fail = [&](const std::string& what) {
            r.error = fmt::format("{}:{}: {}", file, lineNo, what);
            r.errorLine = lineNo;
            return r;
        };
        if (std::string e = Tokenize(line, t, c.source); !e.empty()) return fail(e);
        if (t.empty()) continue;
        // A quoted first word gets its quotes back, so it matches no command and is reported as
        // unknown.
        const std::string w = t[0].quoted ? "\"" + t[0].text + "\"" : t[0].text;
        size_t args = t.size() - 1;
        auto arity = [&](size_t lo, size_t hi, const char* form) -> std::string {
            return args >= lo && args <= hi ? "" : fmt::format("write it as: {}", form);
        };
        auto target = [&](size_t i) -> std::string {
            Target tg;
            std::string e = ParseTarget(t[i], tg);
            if (e.empty()) c.targets.push_back(std::move(tg));
            return e;
        };
        // Holds the first problem of the line. The steps below test it before reading on, because
        // t[1] and later words are known to exist only once arity has passed.
        std::string e;
        if (w == "wait") {
            c.kind = K::Wait;
            e = arity(1, 1, "wait SECONDS");
            if (e.empty() && !ParseSeconds(t[1], c.seconds))
                e = fmt::format("'{}' is not a number of seconds", t[1].text);
        } else if (w == "tap" || w == "press") {
            c.kind = w == "tap" ? K::Tap : K::Press;
            e = arity(1, 1, w == "tap" ? "tap TARGET" : "press TARGET");
            if (e.empty()) e = target(1);
            if (e.empty() && pressed) e = "a finger is already down: release it first";
            // Set even when this line has failed, which does no harm because an error ends the
            // parse.
            if (w == "press") pressed = true;
        } else if (w == "drag") {
            c.kind = K::Drag;
            // Stands unless a third argument replaces it.
            c.seconds = kDefaultDragSeconds;
            e = arity(2, 3, "drag TARGET TARGET [SECONDS]");
            if (e.empty()) e = target(1);
            if (e.empty()) e = target(2);
            if (e.empty() && args == 3 && !ParseSeconds(t[3], c.seconds))
                e = fmt::format("'{}' is not a number of seconds", t[3].text);
            if (e.empty() && pressed) e = "a finger is already down: release it first";
        } else if (w == "move") {
            c.kind = K::Move;
            e = arity(1, 2, "move TARGET [SECONDS]");
            if (e.empty()) e = target(1);
            if (e.empty() && args == 2 && !ParseSeconds(t[2], c.seconds))
                e = fmt::format("'{}' is not a number of seconds", t[2].text);
            if (e.empty() && !pressed) e = "move needs a finger down: press first";
        } else if (w == "release") {
            c.kind = K::Release;
            e = arity(0, 0, "release");
            if (e.empty() && !pressed) e = "release needs a finger down: press first";
            pressed = false;
        } else if (w == "wait-until" || w == "expect") {
            c.kind = w == "expect" ? K::Expect : K::WaitUntil;
            std::vector<Token> cond(t.begin() + 1, t.end());
            c.seconds = kDefaultWaitUntilTimeout;
            // Only wait-until takes a timeout, as its last two words. `wait-until screen Shop open
            // timeout 5` has 5 words after the command, of which the last 2 are cut off before the
            // condition is read. After expect the same words stay in and make the condition fail.
            if (c.kind == K::WaitUntil && cond.size() >= 2 && !cond[cond.size() - 2].quoted &&
                cond[cond.size() - 2].text == "timeout") {
                if (!ParseSeconds(cond.back(), c.seconds))
                    e = fmt::format("'{}' is not a number of seconds", cond.back().text);
                cond.resize(cond.size() - 2);
            }
            if (e.empty()) e = ParseConditionTokens(cond, c.condition);
            // The condition parser does not set the source itself. Here it is the condition alone,
            // without the timeout.
            c.condition.source = Join(cond);
        } else if (w == "screenshot") {
            c.kind = K::Screenshot;
            e = arity(1, 1, "screenshot FILE");
            if (e.empty()) c.text = t[1].text;
            if (e.empty() && c.text.empty()) e = "screenshot needs a file name";
        } else if (w == "background" || w == "foreground") {
            c.kind = w == "background" ? K::Background : K::Foreground;
            e = arity(0, 0, w == "background" ? "background" : "foreground");
        } else if (w == "offline") {
            c.kind = K::Offline;
            e = arity(1, 1, "offline on|off");
            if (e.empty() && t[1].text != "on" && t[1].text != "off") e = "write it as: offline on|off";
            c.on = e.empty() && t[1].text == "on";
        } else if (w == "clock") {
            c.kind = K::Clock;
            e = arity(1, 1, "clock +SECONDS|-SECONDS");
            // Falls back to the command word when the argument count is wrong, so that the
            // reference never binds to a missing element.
            const std::string& v = e.empty() ? t[1].text : w;
            // The sign is required and cut off before parsing, because ParseDouble takes no plus.
            // "--5" needs its own test, since what is left after the cut would parse as -5. Quoted
            // words are ruled out first, so v[0] is never read from an empty text.
            if (e.empty() && (t[1].quoted || (v[0] != '+' && v[0] != '-') || v.starts_with("--") ||
                              !ParseDouble(std::string_view(v).substr(1), c.seconds)))
                e = fmt::format("'{}' is not a clock change: write +SECONDS or -SECONDS", v);
            // "-90" is read as 90 and turned negative here.
            if (e.empty() && v[0] == '-') c.seconds = -c.seconds;
        } else if (w == "speed") {
            // The scale is kept in `seconds`, although it is not a time. Zero is accepted;
            // negative values are not.
            c.kind = K::Speed;
            e = arity(1, 1, "speed SCALE");
            if (e.empty() && (t[1].quoted || !ParseDouble(t[1].text, c.seconds) ||
                              !std::isfinite(c.seconds) || c.seconds < 0))
                e = fmt::format("'{}' is not a speed (a number, 0 or more: 1 is normal speed)", t[1].text);
        } else if (w == "monkey") {
            c.kind = K::Monkey;
            e = arity(1, 1, "monkey SECONDS");
            if (e.empty() && !ParseSeconds(t[1], c.seconds))
                e = fmt::format("'{}' is not a number of seconds", t[1].text);
            if (e.empty() && pressed) e = "a finger is already down: release it first";
        } else if (w == "pref") {
            c.kind = K::Pref;
            e = arity(2, 2, "pref KEY INTEGER");
            if (e.empty()) c.key = t[1].text;
            if (e.empty() && !ParseInt(t[2].text, c.number))
                e = fmt::format("'{}' is not a whole number (use pref-string for texts)", t[2].text);
        } else if (w == "pref-string") {
            c.kind = K::PrefString;
            e = arity(2, 2, "pref-string KEY TEXT (quote a text with spaces)");
            if (e.empty()) {
                c.key = t[1].text;
                c.text = t[2].text;
            }
        } else {
            e = fmt::format("unknown command '{}'", w);
        }
        // Reached with an empty key only when it was written as a pair of quotes, as in `pref ""
        // 5`.
        if (e.empty() && (c.kind == K::Pref || c.kind == K::PrefString) && c.key.empty())
            e = "a pref needs a key";
        if (!e.empty()) return fail(e);
        r.script.commands.push_back(std::move(c));
    }
    return r;
}

ScriptParse LoadScript(const std::string& file) {
    // Binary mode leaves Windows line ends in the text; Tokenize treats the carriage return as a
    // blank.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ScriptParse r;
        // No line is to blame here, so errorLine keeps its default.
        r.error = fmt::format("{}: the script cannot be read", file);
        return r;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseScript(ss.str(), file);
}

}  // namespace pawcare
