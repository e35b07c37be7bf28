#include "codecs/JpegScan.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace cartelio {
namespace {

using Bytes = std::vector<unsigned char>;

struct Jump {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool warned = false;
};

void InstallJump(jpeg_error_mgr*& slot, Jump& jump)
{
    slot = jpeg_std_error(&jump.base);
    jump.base.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<Jump*>(c->err)->jump, 1); };
    jump.base.emit_message = [](j_common_ptr c, int level) {
        if (level < 0)
            reinterpret_cast<Jump*>(c->err)->warned = true;
    };
}

struct Shape {
    int width = 64, height = 64;
    int components = 3;
    int h = 1, v = 1;   // of the first component; the others take one block
    int quality = 90;
    bool optimized = false;   // Huffman tables made for the picture: other code lengths
    bool progressive = false;
    bool arithmetic = false;
    int restartRows = 0;
};

// A JPEG made by libjpeg from a picture of smooth fields and grain (`grain` 0 to 255).
Bytes MakeJpeg(const Shape& shape, int grain = 40)
{
    std::mt19937 random(static_cast<unsigned>(shape.width * 7919 + shape.height));
    const int channels = shape.components;
    Bytes pixels(static_cast<std::size_t>(shape.width) * shape.height * channels);
    for (int y = 0; y < shape.height; ++y)
        for (int x = 0; x < shape.width; ++x)
            for (int c = 0; c < channels; ++c)
                pixels[(static_cast<std::size_t>(y) * shape.width + x) * channels + c] = static_cast<unsigned char>(
                    (x * (c + 2) + y * (3 - c) + (grain ? static_cast<int>(random() % (grain + 1)) : 0)) & 255);
    jpeg_compress_struct info;
    Jump jump;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    InstallJump(info.err, jump);
    if (setjmp(jump.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(shape.width);
    info.image_height = static_cast<JDIMENSION>(shape.height);
    info.input_components = channels;
    info.in_color_space = channels == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, shape.quality, TRUE);
    info.comp_info[0].h_samp_factor = shape.h;
    info.comp_info[0].v_samp_factor = shape.v;
    info.optimize_coding = shape.optimized ? TRUE : FALSE;
    info.arith_code = shape.arithmetic ? TRUE : FALSE;
    info.restart_in_rows = shape.restartRows;
    if (shape.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &pixels[static_cast<std::size_t>(info.next_scanline) * shape.width * channels];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes jpeg(buffer, buffer + size);
    std::free(buffer);
    return jpeg;
}

// Every component's blocks, row after row, as decoded.
using Blocks = std::vector<std::vector<JCOEF>>;

// The coefficients libjpeg reads, and whether it read them without a warning; or, with
// `pieceBytes`, those of DecodeScanInParallel (empty when it refuses), or with `indexed` those
// of IndexScanBlocks decoded block by block (empty when it refuses or a block does not decode).
struct Reading {
    bool read = false;
    bool warned = false;
    Blocks blocks;
};

Reading Read(const Bytes& jpeg, bool parallel, std::size_t pieceBytes = 0, bool indexed = false)
{
    Reading result;
    jpeg_decompress_struct info;
    Jump jump;
    InstallJump(info.err, jump);
    if (setjmp(jump.jump)) {
        jpeg_destroy_decompress(&info);
        result.warned = true;
        return result;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    if (parallel && indexed) {
        const std::unique_ptr<ScanBlocks> index = IndexScanBlocks(info, pieceBytes);
        result.read = index != nullptr;
        for (int c = 0; result.read && c < info.num_components; ++c) {
            std::vector<JCOEF> values;
            JBLOCK block;
            for (JDIMENSION by = 0; result.read && by < index->High(c); ++by)
                for (JDIMENSION bx = 0; result.read && bx < index->Wide(c); ++bx) {
                    result.read = index->Decode(c, by, bx, block);
                    values.insert(values.end(), block, block + DCTSIZE2);
                }
            result.blocks.push_back(std::move(values));
        }
        // Outside the component there is no block.
        result.read = result.read && !index->Decode(0, index->High(0), 0, nullptr) &&
                      !index->Decode(0, 0, index->Wide(0), nullptr);
        if (!result.read)
            result.blocks.clear();
    } else if (parallel) {
        const std::vector<ComponentBlocks> decoded = DecodeScanInParallel(info, pieceBytes);
        result.read = !decoded.empty();
        for (const ComponentBlocks& component : decoded) {
            const auto* first = reinterpret_cast<const JCOEF*>(component.blocks.get());
            result.blocks.emplace_back(first, first + static_cast<std::size_t>(component.wide) * component.high * DCTSIZE2);
        }
    } else {
        jvirt_barray_ptr* arrays = jpeg_read_coefficients(&info);
        for (int c = 0; c < info.num_components; ++c) {
            const jpeg_component_info& component = info.comp_info[c];
            std::vector<JCOEF> values;
            for (JDIMENSION by = 0; by < component.height_in_blocks; ++by) {
                JBLOCKARRAY row =
                    info.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&info), arrays[c], by, 1, FALSE);
                for (JDIMENSION bx = 0; bx < component.width_in_blocks; ++bx)
                    values.insert(values.end(), row[0][bx], row[0][bx] + DCTSIZE2);
            }
            result.blocks.push_back(std::move(values));
        }
        result.read = true;
        result.warned = jump.warned;
    }
    jpeg_destroy_decompress(&info);
    return result;
}

// Where the entropy-coded data of a one-scan JPEG starts and ends (the EOI marker).
std::pair<std::size_t, std::size_t> ScanData(const Bytes& jpeg)
{
    std::size_t at = 2;
    while (jpeg[at + 1] != 0xDA)
        at += 2 + (static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    return {at + 2 + (static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]), jpeg.size() - 2};
}

struct DecodeCase {
    const char* name;
    Shape shape;
    int grain;
};

const DecodeCase kPictures[] = {
    {"Chroma444", {200, 152, 3, 1, 1, 95}, 40},
    {"Chroma420", {208, 176, 3, 2, 2, 85}, 40},
    {"Chroma422", {208, 136, 3, 2, 1, 90}, 40},
    {"Chroma440", {96, 96, 3, 1, 2, 90}, 40},
    {"Grey", {72, 40, 1, 1, 1, 90}, 40},
    {"GreyOfAnySize", {71, 37, 1, 1, 1, 90}, 40},
    // Quality 100 with heavy grain: long codes, many stuffed bytes, large DC steps.
    {"FullQualityGrain", {160, 120, 3, 1, 1, 100}, 255},
    {"OptimizedTables", {160, 128, 3, 2, 2, 75, true}, 60},
    {"FlatPicture", {128, 64, 3, 2, 2, 50}, 0},
};

class ScanDecoding : public testing::TestWithParam<std::tuple<DecodeCase, std::size_t>> {};

// Cut into pieces of any size (down to a few bytes, so that every piece is found by a guess
// meeting its neighbour's decoding), the data gives exactly libjpeg's coefficients, stored
// whole and decoded block by block from the index.
TEST_P(ScanDecoding, GivesLibjpegsCoefficients)
{
    const auto& [picture, pieceBytes] = GetParam();
    const Bytes jpeg = MakeJpeg(picture.shape, picture.grain);
    ASSERT_FALSE(jpeg.empty());
    const Reading expected = Read(jpeg, false);
    ASSERT_TRUE(expected.read && !expected.warned);
    for (const bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "indexed" : "stored");
        const Reading decoded = Read(jpeg, true, pieceBytes, indexed);
        ASSERT_TRUE(decoded.read);
        ASSERT_EQ(decoded.blocks.size(), expected.blocks.size());
        for (std::size_t c = 0; c < expected.blocks.size(); ++c)
            EXPECT_TRUE(decoded.blocks[c] == expected.blocks[c]) << "component " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(PicturesAndPieces, ScanDecoding,
                         testing::Combine(testing::ValuesIn(kPictures), testing::Values(0, 61, 300, 4096)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "In" +
                                    std::to_string(std::get<1>(info.param)) + "BytePieces";
                         });

// Pictures the decoder does not take are left to libjpeg.
TEST(ScanDecoding, RefusesWhatItDoesNotTake)
{
    const struct {
        const char* name;
        Shape shape;
    } cases[] = {
        {"progressive", {64, 64, 3, 2, 2, 90, false, true}},
        {"arithmetic coding", {64, 64, 3, 2, 2, 90, false, false, true}},
        {"restart markers", {64, 64, 3, 2, 2, 90, false, false, false, 1}},
        {"a partial MCU across", {66, 64, 3, 2, 2}},
        {"a partial MCU down", {64, 60, 3, 2, 2}},
    };
    for (const auto& c : cases) {
        const Bytes jpeg = MakeJpeg(c.shape);
        ASSERT_FALSE(jpeg.empty()) << c.name;
        ASSERT_TRUE(Read(jpeg, false).read) << c.name;
        EXPECT_FALSE(Read(jpeg, true, 100).read) << c.name;
        EXPECT_FALSE(Read(jpeg, true, 100, true).read) << c.name;
    }
}

// Data cut short, bytes left over before the end marker, or another marker after the scan:
// libjpeg warns or reads on; the decoder refuses either way.
TEST(ScanDecoding, RefusesDataThatDoesNotEndWithThePicture)
{
    const Bytes jpeg = MakeJpeg({96, 96, 3, 2, 2, 90}, 60);
    const auto [begin, end] = ScanData(jpeg);
    ASSERT_TRUE(Read(jpeg, true, 100).read);
    const auto edited = [&](std::size_t cut, const Bytes& insert) {
        Bytes out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(cut));
        out.insert(out.end(), insert.begin(), insert.end());
        out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(end), jpeg.end());
        return out;
    };
    for (const bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "indexed" : "stored");
        for (std::size_t cut : {begin, begin + 1, (begin + end) / 2, end - 2})
            EXPECT_FALSE(Read(edited(cut, {}), true, 100, indexed).read) << "cut at " << cut - begin;
        EXPECT_FALSE(Read(edited(end, {0x12, 0x34}), true, 100, indexed).read);
        EXPECT_FALSE(Read(edited(end, {0xFF, 0xFE, 0x00, 0x03, 'x'}), true, 100, indexed).read);
        EXPECT_FALSE(Read(edited(end, {0xFF, 0xD0}), true, 100, indexed).read);
        // Fill bytes before the end marker are allowed, as libjpeg allows them.
        const Bytes filled = edited(end, {0xFF, 0xFF});
        EXPECT_TRUE(Read(filled, true, 100, indexed).read);
        EXPECT_FALSE(Read(filled, false).warned);
    }
}

// A component whose quantisation table was never defined is refused, as libjpeg refuses it.
TEST(ScanDecoding, RefusesAComponentWithoutItsQuantisationTable)
{
    Bytes jpeg = MakeJpeg({64, 64, 1, 1, 1, 90});
    std::size_t at = 2;
    while (jpeg[at + 1] != 0xDB)
        at += 2 + (static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    jpeg[at + 4] = 2;   // the table defined is number 2; the component takes number 0
    EXPECT_FALSE(Read(jpeg, false).read);
    EXPECT_FALSE(Read(jpeg, true, 100).read);
    EXPECT_FALSE(Read(jpeg, true, 100, true).read);
}

// A Huffman table with more codes of a length than the length allows is refused, as libjpeg
// refuses it.
TEST(ScanDecoding, RefusesATableWithTooManyCodesOfALength)
{
    Bytes jpeg = MakeJpeg({64, 64, 3, 2, 2, 90});
    // The first table's counts of codes by length, all put on length 2.
    std::size_t at = 2;
    while (jpeg[at + 1] != 0xC4)
        at += 2 + (static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    unsigned char* counts = &jpeg[at + 5];
    int total = 0;
    for (int length = 0; length < 16; ++length) {
        total += counts[length];
        counts[length] = 0;
    }
    ASSERT_GT(total, 4);
    counts[1] = static_cast<unsigned char>(total);
    EXPECT_FALSE(Read(jpeg, false).read);
    EXPECT_FALSE(Read(jpeg, true, 100).read);
    EXPECT_FALSE(Read(jpeg, true, 100, true).read);
}

// Damaged data (bytes of the scan changed) is either refused or read exactly as libjpeg
// reads it without a warning; the index reads at least as much, exactly as libjpeg does.
TEST(ScanDecoding, DamagedDataIsRefusedOrReadAsLibjpegReadsIt)
{
    const Bytes jpeg = MakeJpeg({96, 64, 3, 2, 2, 90}, 60);
    const auto [begin, end] = ScanData(jpeg);
    std::mt19937 random(7);
    int accepted = 0, refused = 0;
    for (int round = 0; round < 150; ++round) {
        Bytes damaged = jpeg;
        const int changes = 1 + round % 3;
        for (int i = 0; i < changes; ++i) {
            const std::size_t at = begin + random() % (end - begin);
            // Single bit flips keep most codes valid; whole bytes make stuffing and markers.
            damaged[at] = round % 2 ? static_cast<unsigned char>(damaged[at] ^ (1u << (random() % 8)))
                                    : static_cast<unsigned char>(random());
        }
        const Reading decoded = Read(damaged, true, 97);
        const Reading indexed = Read(damaged, true, 97, true);
        // The index takes what the whole decoding takes, and DC values out of range too.
        ASSERT_TRUE(indexed.read || !decoded.read) << "round " << round;
        const Reading expected = Read(damaged, false);
        if (indexed.read) {
            ASSERT_TRUE(expected.read && !expected.warned) << "round " << round;
            ASSERT_TRUE(indexed.blocks == expected.blocks) << "round " << round;
        }
        if (!decoded.read) {
            ++refused;
            continue;
        }
        ++accepted;
        ASSERT_TRUE(expected.read && !expected.warned) << "round " << round;
        ASSERT_TRUE(decoded.blocks == expected.blocks) << "round " << round;
    }
    // Both ways were taken.
    EXPECT_GT(accepted, 10);
    EXPECT_GT(refused, 10);
}

} // namespace
} // namespace cartelio

namespace cartelio {
namespace {

// The MCUs of a scan read from its start, as libjpeg's entropy decoder hands them on; with a
// guess begun `fraction` into the data with room for `capacity` blocks, those the decoding
// from the start takes from it where it meets it, and on after it where it was full.
struct McuReading {
    std::vector<JCOEF> coefficients;   // every MCU's blocks in turn
    bool complete = false;             // every MCU decoded
    bool met = false;
};

McuReading ReadMcus(const Bytes& jpeg, double fraction = -1, std::size_t capacity = 0)
{
    McuReading result;
    jpeg_decompress_struct info;
    Jump jump;
    InstallJump(info.err, jump);
    if (setjmp(jump.jump)) {
        jpeg_destroy_decompress(&info);
        return result;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    const std::unique_ptr<ScanRows> scan = FindScanRows(info, ~std::size_t(0));
    jpeg_destroy_decompress(&info);
    if (!scan)
        return result;
    const int perMcu = scan->BlocksPerMcu();
    ScanRows::Guess guess;
    bool guessing = fraction >= 0 &&
                    scan->BeginGuess(static_cast<std::uint64_t>(fraction * static_cast<double>(scan->DataBytes())),
                                     capacity, guess);
    ScanRows::Guessed end = ScanRows::Guessed::Decoded;
    while (guessing && end == ScanRows::Guessed::Decoded)
        end = scan->NextGuessed(guess);
    ScanRows::Decoding decoding;
    scan->Start(0, decoding);
    ScanRows::Meeting meeting;
    std::vector<JBLOCK> mcu(static_cast<std::size_t>(perMcu));
    JBLOCKROW rows[D_MAX_BLOCKS_IN_MCU];
    for (int b = 0; b < perMcu; ++b)
        rows[b] = &mcu[static_cast<std::size_t>(b)];
    std::uint64_t taken = 0;   // kept blocks taken from the guess
    for (std::uint64_t m = 0; m < scan->Mcus(); ++m) {
        if (result.met && taken + static_cast<std::uint64_t>(perMcu) <= scan->GuessedBlocks(guess)) {
            scan->TakeGuessed(guess, meeting, taken, rows);
            taken += static_cast<std::uint64_t>(perMcu);
        } else if (result.met && end != ScanRows::Guessed::Full) {
            return result;
        } else {
            if (result.met && guessing) {
                scan->ResumeAfterGuess(guess, meeting, decoding);
                guessing = false;
            }
            if (!scan->Next(decoding, rows))
                return result;
        }
        for (const JBLOCK& block : mcu)
            result.coefficients.insert(result.coefficients.end(), block, block + DCTSIZE2);
        if (guessing && !result.met && m + 1 < scan->Mcus() && scan->ReachedGuess(decoding, guess)) {
            const ScanRows::Meet meet = scan->MeetGuess(decoding, guess, meeting);
            result.met = meet == ScanRows::Meet::Met;
            guessing = meet != ScanRows::Meet::Passed;
            taken = meeting.index;
        }
    }
    result.complete = true;
    return result;
}

struct GuessCase {
    const char* name;
    Shape shape;
    int grain;
    double fraction;        // of the data, where the guess begins
    std::size_t capacity;   // blocks it may keep
};

void PrintTo(const GuessCase& c, std::ostream* out) { *out << c.name; }

class GuessedDecoding : public testing::TestWithParam<GuessCase> {};

// Where the decoding from the start meets the guess, the blocks it takes from it are those it
// would have decoded itself, DC values and all; a guess that runs out of room is taken up
// where it stopped.
TEST_P(GuessedDecoding, GivesTheBlocksOfTheDecodingFromTheStart)
{
    const GuessCase& c = GetParam();
    const Bytes jpeg = MakeJpeg(c.shape, c.grain);
    ASSERT_FALSE(jpeg.empty());
    const McuReading expected = ReadMcus(jpeg);
    ASSERT_TRUE(expected.complete);
    const McuReading guessed = ReadMcus(jpeg, c.fraction, c.capacity);
    EXPECT_TRUE(guessed.met);
    EXPECT_TRUE(guessed.complete);
    EXPECT_TRUE(guessed.coefficients == expected.coefficients);
}

INSTANTIATE_TEST_SUITE_P(
    PicturesAndPlaces, GuessedDecoding,
    testing::Values(GuessCase{"Chroma444Middle", {200, 152, 3, 1, 1, 95}, 40, 0.5, 1 << 20},
                    GuessCase{"Chroma420Early", {208, 176, 3, 2, 2, 85}, 40, 0.1, 1 << 20},
                    GuessCase{"Chroma422Late", {208, 136, 3, 2, 1, 90}, 40, 0.9, 1 << 20},
                    GuessCase{"GreyMiddle", {71, 37, 1, 1, 1, 90}, 40, 0.5, 1 << 20},
                    // Long codes, many stuffed bytes, DC steps that overflow 16 bits when added.
                    GuessCase{"FullQualityGrain", {160, 120, 3, 1, 1, 100}, 255, 0.4, 1 << 20},
                    GuessCase{"OptimizedTables", {160, 128, 3, 2, 2, 75, true}, 60, 0.6, 1 << 20},
                    // Room for a few MCUs only: the decoding from the start goes on after them.
                    GuessCase{"Chroma420OutOfRoom", {208, 176, 3, 2, 2, 85}, 40, 0.3, 60},
                    GuessCase{"Chroma444LastBytes", {200, 152, 3, 1, 1, 95}, 40, 0.995, 1 << 20}),
    [](const testing::TestParamInfo<GuessCase>& info) { return std::string(info.param.name); });

// A guess begun past the data, or given no room, is not made; one whose decoding never meets
// the one from the start (a picture of one colour, its blocks alike, has its guess in step with
// another block of the MCU) leaves the whole decoding to it.
TEST(GuessedDecoding, IsMadeOnlyWhereItCanBeMetAndLeftWhereItIsNot)
{
    const Bytes jpeg = MakeJpeg({128, 64, 3, 2, 2, 50}, 0);
    const McuReading expected = ReadMcus(jpeg);
    ASSERT_TRUE(expected.complete);
    for (const auto& [fraction, capacity] : {std::pair<double, std::size_t>{1.0, 1 << 20}, {0.5, 0}}) {
        const McuReading guessed = ReadMcus(jpeg, fraction, capacity);
        EXPECT_FALSE(guessed.met);
        EXPECT_TRUE(guessed.coefficients == expected.coefficients);
    }
    int unmet = 0;
    for (double fraction = 0.05; fraction < 1; fraction += 0.05) {
        const McuReading guessed = ReadMcus(jpeg, fraction, 1 << 20);
        unmet += guessed.met ? 0 : 1;
        EXPECT_TRUE(guessed.complete);
        EXPECT_TRUE(guessed.coefficients == expected.coefficients) << fraction;
    }
    EXPECT_GT(unmet, 0);
}

} // namespace
} // namespace cartelio
