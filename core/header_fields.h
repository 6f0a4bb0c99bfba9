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
