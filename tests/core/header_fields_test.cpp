/*
 * Checks the lookup of SEG-Y header fields by their 1-based starting byte: TraceHeaderField and
 * BinaryHeaderField return the field that starts at that byte, or null. The tests cover known
 * positions with their sizes and names, null for bytes inside a field or outside the header, and
 * that the trace header fields cover bytes 1 to 232 end to end.
 */
#include "core/header_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HeaderFields, WellKnownTraceHeaderPositions) {
    struct Case {
        int byte, size;
        const char* name;
    } cases[] = {
        {1, 4, "Trace sequence number within line"},
        {9, 4, "Original field record number"},
        {21, 4, "CDP ensemble number"},
        {29, 2, "Trace identification code"},
        {71, 2, "Coordinate scalar"},
        {73, 4, "Source X"},
        {115, 2, "Samples in this trace"},
        {117, 2, "Sample interval"},
        {181, 4, "CDP X"},
        {185, 4, "CDP Y"},
        {189, 4, "Inline"},
        {193, 4, "Crossline"},
        {219, 6, "Source energy direction"},
        {231, 2, "Source measurement unit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byte);
        const HeaderField* field = TraceHeaderField(c.byte);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->byte, c.byte);
        EXPECT_EQ(field->size, c.size);
        EXPECT_EQ(std::string(field->name), c.name);
    }
    // 2, 30, 183 and 221 fall inside the fields starting at 1, 29, 181 and 219; 233 to 240 are
    // unassigned; 0, -1 and 241 lie outside the 240-byte header.
    for (int inside : {0, 2, 30, 183, 221, 233, 239, 240, 241, -1})
        EXPECT_EQ(TraceHeaderField(inside), nullptr) << inside;
}

TEST(HeaderFields, TraceHeaderWordsTileTheHeaderWithoutOverlap) {
    int next = 1;
    // next holds the byte just past the previous field, so any field that starts elsewhere shows a
    // gap or an overlap.
    for (int byte = 1; byte <= 240; ++byte) {
        const HeaderField* field = TraceHeaderField(byte);
        if (!field) continue;
        EXPECT_EQ(byte, next) << "a gap or an overlap before byte " << byte;
        next = byte + field->size;
    }
    // The last field starts at 231 and is 2 bytes long, so next ends at 233.
    EXPECT_EQ(next, 233) << "bytes 233-240 are unassigned";
}

TEST(HeaderFields, WellKnownBinaryHeaderPositions) {
    EXPECT_STREQ(BinaryHeaderField(17)->name, "Sample interval");
    EXPECT_STREQ(BinaryHeaderField(21)->name, "Samples per trace");
    EXPECT_STREQ(BinaryHeaderField(25)->name, "Data sample format code");
    EXPECT_STREQ(BinaryHeaderField(55)->name, "Measurement system");
    EXPECT_STREQ(BinaryHeaderField(301)->name, "SEG-Y revision number");
    EXPECT_EQ(BinaryHeaderField(1)->size, 4);
    EXPECT_EQ(BinaryHeaderField(13)->size, 2);
    EXPECT_EQ(BinaryHeaderField(61), nullptr) << "unassigned";
    // Byte 18 is the second byte of the 2-byte field at 17.
    EXPECT_EQ(BinaryHeaderField(18), nullptr) << "inside the sample interval";
}

}  // namespace
