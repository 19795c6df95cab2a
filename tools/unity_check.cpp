// Checks the unity build of the libraries and the test programs: CMake joins their
// sources a few at a time into one translation unit (the Unity/unity_<n>_cxx.cxx files it
// writes in the build folder), so what each source keeps to itself (its anonymous
// namespace, its static functions and variables, its macros, its using-directives) meets
// the others. A clash of types or of equal signatures fails to compile; what would pass
// silently is reported:
//  - a file-local name declared in two joined sources (a helper of one could win the
//    overload resolution of a call in the other);
//  - a file-local function of one source called, unqualified, in another (the call
//    could pick the helper instead of the function it meant);
//  - a macro that one source defines and does not #undef, written in another;
//  - joined sources that do not share the same using-directives at file scope (the
//    directive of one changes name lookup in the other).
//
// usage: tavrix_unity_check <build folder>
// Prints each finding and exits with 1 when there is any, 2 when there was nothing to
// check.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Token {
    std::string text;
    int line = 0;
    bool ident = false;
};

struct SourceFacts {
    std::string path;
    std::map<std::string, int> fileLocal;   // name -> line
    std::set<std::string> localFunctions;   // the file-local names that are functions
    std::map<std::string, int> macros;      // defined, not undefined again -> line
    std::set<std::string> usingDirectives;  // namespaces
    std::set<std::string> identifiers;      // every identifier written outside directives
    std::set<std::string> called;           // names called unqualified: f(...)
};

bool IdentStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IdentChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Splits a source into tokens, leaving out comments, literals and preprocessor lines
// (the names of #define and #undef are noted in the facts).
std::vector<Token> Tokens(const std::string& s, SourceFacts& facts)
{
    std::vector<Token> out;
    size_t i = 0;
    int line = 1;
    bool lineStart = true;
    const size_t n = s.size();
    auto skipTo = [&](size_t end) {
        for (; i < end && i < n; ++i)
            if (s[i] == '\n')
                ++line;
    };
    while (i < n) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
            ++i;
            lineStart = true;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '#' && lineStart) {
            // The directive runs to the end of the line, with continuations.
            size_t end = i;
            while (end < n && s[end] != '\n') {
                if (s[end] == '\\' && end + 1 < n && s[end + 1] == '\n')
                    ++end;
                ++end;
            }
            // #define NAME and #undef NAME.
            std::istringstream directive(s.substr(i + 1, end - i - 1));
            std::string word, name;
            directive >> word >> name;
            name = name.substr(0, std::find_if_not(name.begin(), name.end(), IdentChar) - name.begin());
            if (word == "define" && !name.empty())
                facts.macros[name] = line;
            else if (word == "undef")
                facts.macros.erase(name);
            skipTo(end);
            continue;
        }
        lineStart = false;
        if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            skipTo(s.find('\n', i) == std::string::npos ? n : s.find('\n', i));
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const size_t end = s.find("*/", i + 2);
            skipTo(end == std::string::npos ? n : end + 2);
            continue;
        }
        if (IdentStart(c)) {
            size_t end = i;
            while (end < n && IdentChar(s[end]))
                ++end;
            std::string word = s.substr(i, end - i);
            // Raw and prefixed literals: R"d(...)d", u8"...", L'x'.
            if (end < n && (s[end] == '"' || s[end] == '\'') &&
                (word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR" || word == "u8" ||
                 word == "u" || word == "U" || word == "L")) {
                if (word.back() == 'R' && s[end] == '"') {
                    const size_t open = s.find('(', end);
                    const std::string closing = ")" + s.substr(end + 1, open - end - 1) + "\"";
                    const size_t close = s.find(closing, open);
                    skipTo(close == std::string::npos ? n : close + closing.size());
                    continue;
                }
                i = end;   // the quote is read as an ordinary literal below
                continue;
            }
            facts.identifiers.insert(word);
            out.push_back({word, line, true});
            i = end;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t end = i + 1;
            while (end < n && (IdentChar(s[end]) || s[end] == '.' || s[end] == '\'' ||
                               ((s[end] == '+' || s[end] == '-') && std::strchr("eEpP", s[end - 1]))))
                ++end;
            out.push_back({s.substr(i, end - i), line, false});
            i = end;
            continue;
        }
        if (c == '"' || c == '\'') {
            size_t end = i + 1;
            while (end < n && s[end] != c) {
                if (s[end] == '\\')
                    ++end;
                ++end;
            }
            skipTo(end + 1);
            out.push_back({c == '"' ? "\"\"" : "''", line, false});
            continue;
        }
        if (c == ':' && i + 1 < n && s[i + 1] == ':') {
            out.push_back({"::", line, false});
            i += 2;
            continue;
        }
        out.push_back({std::string(1, c), line, false});
        ++i;
    }
    return out;
}

bool Keyword(const std::string& w)
{
    static const std::set<std::string> words = {
        "alignas", "auto", "bool", "char", "class", "const", "constexpr", "constinit", "consteval", "decltype",
        "double", "enum", "explicit", "extern", "float", "friend", "inline", "int", "long", "mutable",
        "noexcept", "operator", "override", "final", "short", "signed", "static", "struct", "template",
        "thread_local", "typename", "union", "unsigned", "using", "virtual", "void", "volatile", "typedef",
        "namespace", "return", "sizeof", "static_assert", "requires", "concept", "wchar_t", "char8_t",
        "char16_t", "char32_t"};
    return words.count(w) != 0;
}

// The name a namespace-scope declaration introduces ("" when none or a qualified one).
std::string DeclaredName(const std::vector<Token>& d, size_t from)
{
    size_t k = from;
    // [[attributes]]
    while (k + 1 < d.size() && d[k].text == "[" && d[k + 1].text == "[") {
        k += 2;
        while (k + 1 < d.size() && !(d[k].text == "]" && d[k + 1].text == "]"))
            ++k;
        k += 2;
    }
    // template <...>
    if (k < d.size() && d[k].text == "template") {
        int depth = 0;
        for (++k; k < d.size(); ++k) {
            if (d[k].text == "<")
                ++depth;
            else if (d[k].text == ">" && --depth == 0) {
                ++k;
                break;
            }
        }
    }
    if (k >= d.size())
        return {};
    const std::string& first = d[k].text;
    if (first == "struct" || first == "class" || first == "union" || first == "enum") {
        for (size_t j = k + 1; j < d.size(); ++j) {
            if (d[j].text == "class" || d[j].text == "struct" || d[j].text == "alignas")
                continue;
            if (d[j].ident && !Keyword(d[j].text)) {
                // A variable of the type follows the body; "struct X" alone names X.
                return (j + 1 < d.size() && d[j + 1].text == "::") ? std::string() : d[j].text;
            }
            if (d[j].text == "{" || d[j].text == ":" || d[j].text == ";")
                break;
        }
        return {};
    }
    if (first == "using") {
        if (k + 2 < d.size() && d[k + 2].text == "=")
            return d[k + 1].text;
        if (k + 1 < d.size() && d[k + 1].text != "namespace" && d.back().ident)
            return d.back().text;   // using A::B; brings B in
        return {};
    }
    if (first == "typedef") {
        for (size_t j = d.size(); j-- > k;) {
            if (d[j].ident && !Keyword(d[j].text))
                return d[j].text;
        }
        return {};
    }
    if (first == "static_assert" || first == "extern")
        return {};
    // A function or a variable: the last name before the first '(', '=', '{', '[' or ';'
    // outside template arguments; a qualified name defines something declared elsewhere.
    int angle = 0;
    std::string name;
    bool qualified = false;
    for (size_t j = k; j < d.size(); ++j) {
        const std::string& t = d[j].text;
        if (t == "<") {
            ++angle;
            continue;
        }
        if (t == ">") {
            angle = std::max(0, angle - 1);
            continue;
        }
        if (angle > 0)
            continue;
        if (t == "operator")
            return {};   // operators of a source's own types do not meet those of another
        if (t == "(" || t == "=" || t == "{" || t == "[" || t == ";")
            break;
        if (d[j].ident && !Keyword(t)) {
            name = t;
            qualified = j > 0 && d[j - 1].text == "::";
        }
    }
    return qualified ? std::string() : name;
}

bool MacroName(const std::string& w)
{
    return std::none_of(w.begin(), w.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); }) &&
           std::any_of(w.begin(), w.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)); });
}

// The index of the token that closes the bracket opened at i.
size_t Closing(const std::vector<Token>& t, size_t i)
{
    const std::string open = t[i].text, close = open == "(" ? ")" : "}";
    int depth = 0;
    for (; i < t.size(); ++i) {
        if (t[i].text == open)
            ++depth;
        else if (t[i].text == close && --depth == 0)
            return i;
    }
    return t.size() - 1;
}

// Walks the namespace scopes and notes the declarations that only this source sees;
// bodies of functions and classes are stepped over.
void Collect(const std::vector<Token>& t, SourceFacts& facts)
{
    enum Kind { Global, Named, Anonymous };
    std::vector<Kind> scopes{Global};
    std::vector<Token> decl;
    auto finish = [&] {
        if (decl.empty())
            return;
        // using namespace X; at file scope reaches the sources after this one.
        if (decl.size() >= 2 && decl[0].text == "using" && decl[1].text == "namespace") {
            std::string ns;
            for (size_t j = 2; j < decl.size(); ++j)
                if (decl[j].text != ";")
                    ns += decl[j].text;
            facts.usingDirectives.insert(ns);
        } else if (scopes.back() == Anonymous || decl[0].text == "static" ||
                   (decl[0].text == "using" && scopes.back() == Global)) {
            const std::string name = DeclaredName(decl, 0);
            if (!name.empty() && name != "PrintTo") {   // GoogleTest's printers, one per type
                if (!facts.fileLocal.count(name))
                    facts.fileLocal[name] = decl[0].line;
                for (size_t j = 0; j + 1 < decl.size(); ++j)
                    if (decl[j].text == name && decl[j + 1].text == "(")
                        facts.localFunctions.insert(name);
            }
        }
        decl.clear();
    };
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        const std::string prev = i ? t[i - 1].text : std::string();
        const bool member = prev == "." || prev == "::" || (prev == ">" && i > 1 && t[i - 2].text == "-");
        if (t[i].ident && t[i + 1].text == "(" && !member)
            facts.called.insert(t[i].text);
    }
    for (size_t i = 0; i < t.size(); ++i) {
        const Token& tok = t[i];
        // A macro call that stands alone (TEST(...) {...}, TAVRIX_DEFINE_RECORD(...)).
        if (decl.empty() && tok.ident && MacroName(tok.text) && i + 1 < t.size() && t[i + 1].text == "(") {
            i = Closing(t, i + 1);
            if (i + 1 < t.size() && t[i + 1].text == "{")
                i = Closing(t, i + 1);
            if (i + 1 < t.size() && t[i + 1].text == ";")
                ++i;
            continue;
        }
        if (tok.text == "{") {
            if (!decl.empty() && decl[0].text == "namespace") {
                const bool named = decl.size() > 1;
                decl.clear();
                scopes.push_back(named ? Named : Anonymous);
                continue;
            }
            if (decl.size() == 2 && decl[0].text == "extern") {   // extern "C" { ... }
                decl.clear();
                scopes.push_back(scopes.back());
                continue;
            }
            // A body or a braced initialiser: the name is known by now.
            finish();
            i = Closing(t, i);
            if (i + 1 < t.size() && t[i + 1].text == ";")
                ++i;
            continue;
        }
        if (tok.text == "}") {   // the end of a namespace
            finish();
            if (scopes.size() > 1)
                scopes.pop_back();
            continue;
        }
        decl.push_back(tok);
        if (tok.text == ";")
            finish();
    }
}

SourceFacts Read(const std::string& path)
{
    SourceFacts facts;
    facts.path = path;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::vector<Token> tokens = Tokens(text.str(), facts);
    Collect(tokens, facts);
    return facts;
}

} // namespace

// The sources a unity file of CMake's joins: its #include "<path>" lines.
std::vector<std::string> JoinedSources(const std::filesystem::path& unity)
{
    std::vector<std::string> sources;
    std::ifstream in(unity);
    std::string line;
    while (std::getline(in, line)) {
        const std::string prefix = "#include \"";
        if (line.rfind(prefix, 0) == 0 && line.size() > prefix.size() + 1 && line.back() == '"')
            sources.push_back(line.substr(prefix.size(), line.size() - prefix.size() - 1));
    }
    return sources;
}

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    if (argc != 2) {
        std::cerr << "usage: tavrix_unity_check <build folder>\n";
        return 2;
    }
    // Each unity file and the sources it joins.
    std::map<std::string, std::vector<std::string>> unities;
    std::error_code error;
    for (fs::recursive_directory_iterator it(argv[1], error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        if (it->is_regular_file() && path.parent_path().filename() == "Unity" &&
            path.filename().string().rfind("unity_", 0) == 0 && path.extension() == ".cxx")
            unities[path.string()] = JoinedSources(path);
    }
    if (unities.empty()) {
        std::cerr << "tavrix_unity_check: no unity files under " << argv[1] << "\n";
        return 2;
    }
    std::map<std::string, SourceFacts> read;
    int findings = 0;
    for (const auto& [unity, sources] : unities) {
        std::vector<const SourceFacts*> facts;
        for (const std::string& source : sources) {
            if (!read.count(source))
                read[source] = Read(source);
            facts.push_back(&read[source]);
        }
        const std::string where = unity + ": ";
        std::map<std::string, std::vector<std::pair<const SourceFacts*, int>>> names;
        for (const SourceFacts* f : facts)
            for (const auto& [name, line] : f->fileLocal)
                names[name].push_back({f, line});
        for (const auto& [name, places] : names) {
            if (places.size() < 2)
                continue;
            std::cout << where << "file-local '" << name << "' in";
            for (const auto& [f, line] : places)
                std::cout << " " << f->path << ":" << line;
            std::cout << "\n";
            ++findings;
        }
        for (const SourceFacts* f : facts) {
            for (const SourceFacts* g : facts) {
                if (f == g)
                    continue;
                for (const std::string& name : f->localFunctions) {
                    if (g->called.count(name) && !g->fileLocal.count(name)) {
                        std::cout << where << "file-local function '" << name << "' of " << f->path << ":"
                                  << f->fileLocal.at(name) << " is called in " << g->path << "\n";
                        ++findings;
                    }
                }
                for (const auto& [macro, line] : f->macros) {
                    if (g->identifiers.count(macro)) {
                        std::cout << where << "macro " << macro << " of " << f->path << ":" << line
                                  << " is a name in " << g->path << "\n";
                        ++findings;
                    }
                }
            }
            if (f->usingDirectives != facts.front()->usingDirectives) {
                std::cout << where << f->path << " and " << facts.front()->path
                          << " differ in their using-directives at file scope\n";
                ++findings;
            }
        }
    }
    if (findings) {
        std::cout << findings << " finding(s): rename the file-local names apart, #undef the macro at the end "
                  << "of its source, or keep the source out of the unity build (SKIP_UNITY_BUILD_INCLUSION)\n";
        return 1;
    }
    std::cout << unities.size() << " unity groups, " << read.size() << " sources joined: no clash\n";
    return 0;
}
