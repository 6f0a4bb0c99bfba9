// The standard names of the SEG-Y header words (revision 1), by 1-based byte position: the trace
// header's 240 bytes and the binary header's 400 bytes (position 1 is file byte 3201). One table
// for every window that names a header word.
#pragma once

struct HeaderField {
    int byte;  // first byte, 1-based
    int size;  // in bytes
    const char* name;
};

// The standard word that begins at `byte`, or nullptr where none begins (inside a word, in an
// unassigned range, outside the header).
const HeaderField* TraceHeaderField(int byte);
const HeaderField* BinaryHeaderField(int byte);

// The trace header words the tools read and write unless told otherwise, each tool's default
// written here once: X and Y (the source coordinates), the inline and xline numbers of a 3D file
// (where this program has always looked for them) and the word that flags a padded trace (the
// trace identification code).
namespace default_words {
constexpr int kX = 73;
constexpr int kY = 77;
constexpr int kInline = 197;
constexpr int kXline = 201;
constexpr int kFlag = 29;
}  // namespace default_words

// The last byte position at which a 4-byte word lies wholly inside the trace header (237).
int LastFourByteTraceWord();
