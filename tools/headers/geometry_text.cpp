/*
 * Converts the 3200-byte textual header into 40 ASCII lines and picks out the byte positions that
 * the text gives for geometry words. ReadTextClaims strips each line's card number. ReadLine then
 * upper-cases the line, folds multi-word names into single tokens and splits it into tokens. It
 * walks those tokens as a small state machine: a name waits up to three counted tokens for its
 * number, and a number marked as a byte waits for a name that follows it. Claim records each
 * accepted position once per role and byte, keeping the earliest line, and leaves every verdict as
 * NotUsed for the scan to set.
 */
#include "tools/headers/geometry_text.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "core/header_fields.h"

namespace {

// The textual header is 40 card images of 80 columns, so the routines here read exactly 3200
// bytes.
constexpr int kLines = 40, kColumns = 80;

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes just past the inserted text, so a replacement is never rescanned, and a
    // replacement that contains `from` cannot loop.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Spellings of one name made into one word, so that each name is a single token.
std::string Normalised(std::string line) {
    // Punctuation becomes blanks, but '-', '/', ':' and '@' survive because Tokens keeps them as
    // tokens of their own, as in ranges, "X/Y" and "@ 189".
    for (char& c : line) {
        c = char(std::toupper(static_cast<unsigned char>(c)));
        if (c == '_' || c == '.' || c == ',' || c == ';' || c == '=' || c == '(' || c == ')' ||
            c == '[' || c == ']' || c == '#')
            c = ' ';
    }
    // Order matters: the X/Y spellings come before "CDP X" and "X/Y", otherwise "CDP X/Y" would
    // become "CDPX/Y" and then "CDPXY", which names nothing. For example, "CDP X/Y in bytes
    // 181-188" becomes "XY IN BYTES 181-188".
    const std::pair<const char*, const char*> spellings[] = {
        {"CDP X/Y", "XY"},       {"CDP-X/Y", "XY"},      {"CDP X / Y", "XY"},
        {"X/Y", "XY"},           {"X / Y", "XY"},        {"CDP-X", "CDPX"},
        {"CDP X", "CDPX"},       {"CDP-Y", "CDPY"},      {"CDP Y", "CDPY"},
        {"IN-LINE", "INLINE"},   {"IN LINE", "INLINE"},  {"CROSS-LINE", "CROSSLINE"},
        {"CROSS LINE", "CROSSLINE"}, {"X-LINE", "XLINE"}, {"SHOT POINT", "SHOTPOINT"},
        {"SHOT-POINT", "SHOTPOINT"}, {"SOURCE POINT", "SHOTPOINT"},
    };
    for (const auto& [from, to] : spellings) ReplaceAll(line, from, to);
    return line;
}

enum class Word { None, Inline, Crossline, X, Y, XY, Cdp, Shotpoint, Offset, Byte, Filler };

// Exact match against the table; any other token, numbers included, is None. ReadLine skips Filler
// tokens without counting them toward the three-token distance.
Word Classify(const std::string& token) {
    static const std::pair<const char*, Word> words[] = {
        {"INLINE", Word::Inline},       {"INLINES", Word::Inline},
        {"ILINE", Word::Inline},        {"INL", Word::Inline},
        {"IL", Word::Inline},           {"CROSSLINE", Word::Crossline},
        {"CROSSLINES", Word::Crossline}, {"XLINE", Word::Crossline},
        {"XLINES", Word::Crossline},    {"XL", Word::Crossline},
        {"CRL", Word::Crossline},       {"X", Word::X},
        {"CDPX", Word::X},              {"EASTING", Word::X},
        {"EASTINGS", Word::X},          {"XCOORD", Word::X},
        {"Y", Word::Y},                 {"CDPY", Word::Y},
        {"NORTHING", Word::Y},          {"NORTHINGS", Word::Y},
        {"YCOORD", Word::Y},            {"XY", Word::XY},
        {"CDP", Word::Cdp},             {"CMP", Word::Cdp},
        {"SP", Word::Shotpoint},        {"SHOTPOINT", Word::Shotpoint},
        {"SHOTPOINTS", Word::Shotpoint}, {"OFFSET", Word::Offset},
        {"OFFSETS", Word::Offset},      {"BYTE", Word::Byte},
        {"BYTES", Word::Byte},          {"BYT", Word::Byte},
        {"POS", Word::Byte},            {"POSITION", Word::Byte},
        {"LOC", Word::Byte},            {"LOCATION", Word::Byte},
        {"@", Word::Byte},              {"NUMBER", Word::Filler},
        {"NUMBERS", Word::Filler},      {"NO", Word::Filler},
        {"NR", Word::Filler},           {"IN", Word::Filler},
        {"AT", Word::Filler},           {"AND", Word::Filler},
        {"COORD", Word::Filler},        {"COORDINATE", Word::Filler},
        {"COORDINATES", Word::Filler},  {"HEADER", Word::Filler},
        {"TRACE", Word::Filler},        {"WORD", Word::Filler},
        {":", Word::Filler},            {"/", Word::Filler},
        {"IS", Word::Filler},           {"ARE", Word::Filler},
        {"FROM", Word::Filler},         {"STARTS", Word::Filler},
    };
    for (const auto& [text, word] : words)
        if (token == text) return word;
    return Word::None;
}

// A Y word is usual when it sits four bytes after a usual X word, for example 185 after 181.
bool IsUsualPosition(GeometryRole role, int byte) {
    switch (role) {
        case GeometryRole::Inline:
            return std::count(std::begin(kInlinePositions), std::end(kInlinePositions), byte) > 0;
        case GeometryRole::Crossline:
            return std::count(std::begin(kCrosslinePositions), std::end(kCrosslinePositions),
                              byte) > 0;
        case GeometryRole::X:
            return std::count(std::begin(kCoordinatePositions), std::end(kCoordinatePositions),
                              byte) > 0;
        case GeometryRole::Y:
            return std::count(std::begin(kCoordinatePositions), std::end(kCoordinatePositions),
                              byte - 4) > 0;
        case GeometryRole::Cdp: return byte == 21;
        case GeometryRole::Shotpoint: return byte == 17 || byte == 197;
        case GeometryRole::Offset: return byte == kOffsetPosition;
    }
    return false;
}

// Runs of letters or digits form tokens, and each of '-', ':', '/' and '@' is a token by itself;
// any other character only separates. For example, "XLINE 193-196" gives XLINE, 193, -, 196.
std::vector<std::string> Tokens(const std::string& line) {
    std::vector<std::string> tokens;
    std::string current;
    const auto flush = [&] {
        if (!current.empty()) tokens.push_back(current);
        current.clear();
    };
    for (char c : line) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            // A number and a word run together ("BYTE189") are two tokens.
            if (!current.empty() && bool(std::isdigit(static_cast<unsigned char>(c))) !=
                                        bool(std::isdigit(static_cast<unsigned char>(current[0]))))
                flush();
            current += c;
        } else {
            flush();
            if (c == '-' || c == ':' || c == '/' || c == '@') tokens.push_back(std::string(1, c));
        }
    }
    flush();
    return tokens;
}

// A number has at most six digits, so std::stoi in ReadLine cannot overflow; a longer digit run is
// treated as a word.
bool IsNumber(const std::string& token) {
    return !token.empty() && token.size() <= 6 &&
           std::all_of(token.begin(), token.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// Whether the text names a byte for the word (a claim made now or made before).
bool Claim(std::vector<TextClaim>& claims, Word word, int byte, int line, bool explicitly) {
    // `named` becomes true for any in-range, acceptable byte, even when an identical claim already
    // exists, so a repeated line still counts as having given the name its byte.
    bool named = false;
    const auto add = [&](GeometryRole role, int at) {
        // Bytes past the last 4-byte trace-header word are ignored. A number given without "BYTE"
        // or a range counts only at a usual position of its role.
        if (at < 1 || at > LastFourByteTraceWord()) return;
        if (!explicitly && !IsUsualPosition(role, at)) return;
        named = true;
        // There is one claim per role and byte, and the first line that names it is the one kept.
        for (const TextClaim& c : claims)
            if (c.role == role && c.byteLocation == at) return;
        TextClaim claim;
        claim.role = role;
        claim.byteLocation = at;
        claim.line = line;
        claim.explicitly = explicitly;
        claims.push_back(claim);
    };
    switch (word) {
        case Word::Inline: add(GeometryRole::Inline, byte); break;
        case Word::Crossline: add(GeometryRole::Crossline, byte); break;
        case Word::X: add(GeometryRole::X, byte); break;
        case Word::Y: add(GeometryRole::Y, byte); break;
        // "XY 181" claims X at 181 and Y at 185. Without explicit marking both must be usual, and
        // the two tests pass or fail together because Y's test is X's shifted by four.
        case Word::XY:
            add(GeometryRole::X, byte);
            add(GeometryRole::Y, byte + 4);
            break;
        case Word::Cdp: add(GeometryRole::Cdp, byte); break;
        case Word::Shotpoint: add(GeometryRole::Shotpoint, byte); break;
        case Word::Offset: add(GeometryRole::Offset, byte); break;
        default: break;
    }
    return named;
}

bool IsName(Word word) {
    return word != Word::None && word != Word::Byte && word != Word::Filler;
}

void ReadLine(const std::string& text, int lineNumber, std::vector<TextClaim>& claims) {
    const std::vector<std::string> tokens = Tokens(Normalised(text));
    Word pending = Word::None;   // the last name seen, waiting for its byte
    int sinceName = 0;           // tokens since it (fillers not counted)
    bool byteWord = false;       // "BYTE" seen since the name
    bool named = false;          // the name has had its byte
    bool unknownWord = false;    // the token before was a word of three letters or more that
                                 // names nothing this reader knows
    std::optional<int> numberFirst;  // "BYTE 189 INLINE": a byte given before its name
    int sinceNumber = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        const Word word = Classify(token);
        const bool afterUnknown = unknownWord;
        unknownWord = false;
        if (IsName(word)) {
            // A name after "X" or "Y" of a longer name ("SOURCE X") keeps the name.
            pending = word;
            sinceName = 0;
            byteWord = false;
            named = false;
            // A byte seen just before the name, as in "BYTE 189 INLINE", goes to this name as
            // explicit if at most three counted words came between. numberFirst is dropped either
            // way, so it cannot pair with a later name.
            if (numberFirst && sinceNumber <= 3) {
                Claim(claims, word, *numberFirst, lineNumber, true);
                pending = Word::None;
            }
            numberFirst.reset();
            continue;
        }
        if (word == Word::Byte) {
            // "AZIMUTH BYTES 37": the bytes of a word this reader does not know, not of the
            // name before it.
            if (afterUnknown) pending = Word::None;
            // byteWord makes the next number an explicit claim.
            byteWord = true;
            continue;
        }
        if (word == Word::Filler || token == "-") continue;
        if (!IsNumber(token)) {
            ++sinceName;
            ++sinceNumber;
            // A name that has had its byte ends at the next word: "INLINE BYTES 189-192
            // AZIMUTH 37" says nothing of the inline at byte 37.
            if (sinceName > 3 || named) pending = Word::None;
            // Only words of three letters or more count as unknown, so a short word such as "OF"
            // does not cut a name off from a following "BYTES".
            unknownWord = token.size() >= 3;
            continue;
        }
        const int number = std::stoi(token);
        bool range = false;
        // A range "N-M" is explicit only when it spans a 4-byte or 2-byte word, or 8 bytes for an
        // X/Y pair. The end number is consumed even when it matches none of these, so "1-240"
        // leaves just 1, which is claimed only if usual.
        if (i + 2 < tokens.size() && tokens[i + 1] == "-" && IsNumber(tokens[i + 2])) {
            const int end = std::stoi(tokens[i + 2]);
            range = end == number + 3 || end == number + 1 || (pending == Word::XY && end == number + 7);
            i += 2;
        }
        // A number within three counted tokens of a pending name is claimed for it, and the name
        // stays pending afterwards, so "in bytes 17-20 and 197-200" claims both ranges.
        if (pending != Word::None && sinceName <= 3) {
            named = Claim(claims, pending, number, lineNumber, byteWord || range) || named;
            // "in bytes 17-20 and 197-200": a second range still belongs to the name.
            sinceName = 0;
            byteWord = false;
            continue;
        }
        // With no name waiting, a number marked as a byte is kept for a name that may follow it.
        if (byteWord || range || (i > 0 && Classify(tokens[i - 1]) == Word::Byte)) {
            numberFirst = number;
            sinceNumber = 0;
        }
        pending = Word::None;
    }
}

}  // namespace

// Always returns 40 strings of 80 characters. Any byte outside printable ASCII 0x20..0x7E becomes
// a blank, so the columns stay aligned.
std::vector<std::string> TextHeaderAsciiLines(const uint8_t* textHeader) {
    // An EBCDIC header is mostly EBCDIC blanks (0x40), an ASCII one ASCII blanks; with no
    // blanks at all, EBCDIC letters and digits are the bytes above 127.
    int asciiBlanks = 0, ebcdicBlanks = 0, high = 0;
    for (int i = 0; i < kLines * kColumns; ++i) {
        asciiBlanks += textHeader[i] == 0x20;
        ebcdicBlanks += textHeader[i] == 0x40;
        high += textHeader[i] >= 0x80;
    }
    std::string text(kLines * kColumns, ' ');
    // For example, a header of 3000 EBCDIC blanks and 200 other bytes is read as EBCDIC. Only when
    // the two blank counts tie do the high bytes decide: the header is ASCII when fewer than 1600
    // bytes are above 127.
    const bool ascii = asciiBlanks != ebcdicBlanks ? asciiBlanks > ebcdicBlanks
                                                   : high * 2 < kLines * kColumns;
    if (ascii) {
        for (int i = 0; i < kLines * kColumns; ++i)
            text[std::size_t(i)] = textHeader[i] >= 0x20 && textHeader[i] < 0x7F
                                       ? char(textHeader[i])
                                       : ' ';
    } else {
        uint8_t ascii[kLines * kColumns];
        EbcdicToAscii(ascii, textHeader);
        for (int i = 0; i < kLines * kColumns; ++i)
            text[std::size_t(i)] = ascii[i] >= 0x20 && ascii[i] < 0x7F ? char(ascii[i]) : ' ';
    }
    std::vector<std::string> lines;
    for (int line = 0; line < kLines; ++line)
        lines.push_back(text.substr(std::size_t(line * kColumns), kColumns));
    return lines;
}

// Claims from all 40 lines go into one list in line order, with TextClaim::line counted from 1.
std::vector<TextClaim> ReadTextClaims(const uint8_t* textHeader) {
    std::vector<TextClaim> claims;
    const std::vector<std::string> lines = TextHeaderAsciiLines(textHeader);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The card number in front ("C 5", "C05") is not a byte position.
        std::string line = lines[i];
        // For example, "C05 INLINE BYTE 189" is read as " INLINE BYTE 189": a leading 'C' is
        // removed together with any blanks and then digits right after it.
        if (!line.empty() && line[0] == 'C') {
            std::size_t at = 1;
            while (at < line.size() && line[at] == ' ') ++at;
            while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at]))) ++at;
            line = line.substr(at);
        }
        ReadLine(line, int(i) + 1, claims);
    }
    return claims;
}
