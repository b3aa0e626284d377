// The library's own reader of version resources, on the fixtures the build makes and on what becomes of
// them when cut short or damaged field by field: it answers, never reads outside the bytes it is given
// (the reader gets exactly the file's bytes in a vector of their own size, so that a read beyond them is
// caught by a memory checker), and finds a resource exactly when all of it is there.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "files/VersionFixtures.h"
#include "platform/PeVersionResource.h"
#include "vorta/Text.h"

namespace vorta::platform {
namespace {

using test::Get16;
using test::Get32;
using test::Put16;
using test::Put32;

// Fixtures on which the reader finds a version resource; the whole-file test and the
// cut-at-every-length test both walk all of them, while verless.dll and verbare.dll, read
// separately, hold none.
const char16_t* const kReadable[] = {u"vercs.dll", u"vermulti.dll", u"vernostr.exe", u"verpart.dll",
                                     u"vernolang.dll"};

// Copies each character into one std::byte of a vector of exactly the string's size, so a read
// past the last byte lands outside the heap block, where a memory checker reports it.
std::vector<std::byte> Bytes(const std::string& s) {
  std::vector<std::byte> bytes(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) bytes[i] = static_cast<std::byte>(s[i]);
  return bytes;
}

// The exact copy lives only for this call, so everything the caller checks afterwards must be in
// block; the default preference has neither a user nor a system language.
VersionResourceStatus Read(const std::string& image, std::string& block, const LanguagePreference& preference = {}) {
  // Even a prefix made with substr reaches the reader only as this exact copy, so each cut length
  // has nothing readable after its end.
  const std::vector<std::byte> exact = Bytes(image);  // a heap block of exactly the file's size
  return ReadVersionResource(std::span<const std::byte>(exact), preference, block);
}

// A view of the string's own bytes, not a copy; the string must outlive any value queried through
// it, because queried values point into these bytes.
std::span<const std::byte> Span(const std::string& block) {
  return std::as_bytes(std::span<const char>(block.data(), block.size()));
}

// On a failed query, text is left as it was and false comes back; only a found value is turned
// into text with VersionText.
bool QueryText(const std::string& block, std::u16string_view path, std::u16string& text) {
  VersionValue value;
  if (!QueryVersionValue(Span(block), path, value)) return false;
  text = VersionText(value);
  return true;
}

class PeVersionReader : public ::testing::Test {
 protected:
  // Skips each test instead of failing it when the build made no fixtures, so a missing cross
  // compiler does not count as a failure.
  void SetUp() override {
    if (!test::VersionFixturesBuilt()) GTEST_SKIP() << "the build made no version fixtures (mingw-w64 missing)";
  }
  static std::string Fixture(const char16_t* name) { return test::ReadFileBytes(test::VersionFixture(name)); }
};

// For each readable fixture, the block must be exactly the root block: its size is the 16-bit
// length at the resource's start, its bytes match the file's bytes there, and its root value is a
// 52-byte record that is not text.
TEST_F(PeVersionReader, FindsTheResourceOf32And64BitFiles) {
  for (const char16_t* name : kReadable) {
    SCOPED_TRACE(ToUtf8(name));
    const std::string image = Fixture(name);
    const test::PeLayout layout = test::LayoutOf(image);
    std::string block;
    ASSERT_EQ(Read(image, block), VersionResourceStatus::Found);
    // The root block's first 16-bit word is its own length, so the block ends exactly where that
    // length says.
    EXPECT_EQ(block.size(), Get16(image, layout.data));
    EXPECT_EQ(block, image.substr(layout.data, block.size()));
    VersionValue root;
    ASSERT_TRUE(QueryVersionValue(Span(block), u"\\", root));
    ASSERT_EQ(root.bytes.size(), 52u);
    // The signature is stored low byte first, so its first byte is 0xBD and its fourth is 0xFE;
    // only those two bytes are checked.
    EXPECT_EQ(std::to_integer<unsigned>(root.bytes[0]), 0xBDu);  // the signature 0xFEEF04BD
    EXPECT_EQ(std::to_integer<unsigned>(root.bytes[3]), 0xFEu);
    EXPECT_FALSE(root.text);
  }
}

TEST_F(PeVersionReader, AnswersForFilesWithoutAVersionResource) {
  std::string block;
  // Files that are images without a version resource give a different answer from bytes that are
  // no image at all, and the empty input also counts as no image.
  EXPECT_EQ(Read(Fixture(u"verless.dll"), block), VersionResourceStatus::NoVersionResource);
  EXPECT_EQ(Read(Fixture(u"verbare.dll"), block), VersionResourceStatus::NoVersionResource);
  EXPECT_EQ(Read("Toto není program.", block), VersionResourceStatus::NotAnImage);
  EXPECT_EQ(Read("", block), VersionResourceStatus::NotAnImage);
}

TEST_F(PeVersionReader, QueriesAsTheSystemAnswersThem) {
  const std::string image = Fixture(u"vermulti.dll");
  std::string block;
  ASSERT_EQ(Read(image, block), VersionResourceStatus::Found);
  struct Case {
    const char16_t* path;
    bool found;
    const char16_t* text;
  };
  // Language parts of a path compare as hex regardless of letter case, keys match only whole (no
  // prefix, no longer key), the leading backslash may be left out, and doubled or trailing
  // separators are skipped.
  const Case cases[] = {
      {u"\\StringFileInfo\\040904B0\\CompanyName", true, u"VORTA Ltd."},  // written "040904b0"
      {u"\\StringFileInfo\\040504E2\\CompanyName", true, u"VORTA s.r.o."},
      {u"\\stringfileinfo\\040504e2\\companyname", true, u"VORTA s.r.o."},
      {u"\\\\StringFileInfo\\\\040904B0\\ProductName\\", true, u"Olm"},  // empty parts are skipped
      {u"StringFileInfo\\040904B0\\FileDescription", true, u"In English"},
      {u"\\StringFileInfo\\040904B0\\Comments", false, u""},
      {u"\\StringFileInfo\\040904B1\\CompanyName", false, u""},
      {u"\\StringFileInfo\\040904B0\\CompanyNam", false, u""},
      {u"\\StringFileInfo\\040904B0\\CompanyNameX", false, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.path));
    std::u16string text;
    EXPECT_EQ(QueryText(block, c.path, text), c.found);
    if (c.found) {
      EXPECT_EQ(text, c.text);
    }
  }
  VersionValue translation;
  ASSERT_TRUE(QueryVersionValue(Span(block), u"\\VarFileInfo\\Translation", translation));
  // The Translation value holds two 4-byte entries; read as little-endian 32-bit numbers, each has
  // the string table name's first four digits in its low word and its last four in its high word,
  // so 040904B0 reads as 0x04B00409.
  const std::string entries(reinterpret_cast<const char*>(translation.bytes.data()), translation.bytes.size());
  ASSERT_EQ(entries.size(), 8u);
  EXPECT_EQ(Get32(entries, 0), 0x04B00409u);
  EXPECT_EQ(Get32(entries, 4), 0x04E20405u);
}

// The file version's last part is the language of the resource it was read from.
std::uint32_t FileVersionLS(const std::string& block) {
  VersionValue root;
  // 0xFFFFFFFF stands for a missing or short fixed record, a value that no case expects.
  if (!QueryVersionValue(Span(block), u"\\", root) || root.bytes.size() < 52) return 0xFFFFFFFF;
  // Bytes 12 to 15 of the fixed record, read little-endian; the fixtures store there the language
  // of the resource the record came from.
  return Get32(std::string(reinterpret_cast<const char*>(root.bytes.data()), root.bytes.size()), 12);
}

// The language the reader takes for the user's and the system's languages, on files holding several.
TEST_F(PeVersionReader, TakesTheLanguageTheLoaderTakes) {
  struct Case {
    const char16_t* file;
    LanguagePreference preference;
    std::uint32_t language;
  };
  // Expected languages follow LanguageSearchOrder: verlangs.dll holds 0x0007, 0x0405, 0x0409 and
  // 0x041B, so for {0x0411, 0x0411} the order 0x0000, 0x0411, 0x0011, 0x0409 first meets 0x0409.
  const Case cases[] = {
      {u"verlangs.dll", {0x0405, 0x0405}, 0x0405},
      {u"verlangs.dll", {0x041B, std::nullopt}, 0x041B},
      {u"verlangs.dll", {0x0C07, 0x0C07}, 0x0007},  // German of Austria: German without a country
      {u"verlangs.dll", {0x0415, 0x041B}, 0x041B},  // Polish nowhere: the system's language
      {u"verlangs.dll", {std::nullopt, std::nullopt}, 0x0409},
      {u"verlangs.dll", {0x0411, 0x0411}, 0x0409},
      {u"verlangsub.dll", {0x0405, 0x041B}, 0x0005},  // the user's primary language before the system's
      {u"verlangsub.dll", {0x0809, 0x0809}, 0x0009},
      {u"verlangsub.dll", {0x0407, 0x0407}, 0x0005},  // nothing German, no American English: the first
      {u"verlangneu.dll", {0x0405, 0x0405}, 0x0000},
  };
  for (const Case& c : cases) {
    // 0xFFFF in the trace marks a language that is not set.
    SCOPED_TRACE(ToUtf8(c.file) + " " + std::to_string(c.preference.user.value_or(0xFFFF)) + " " +
                 std::to_string(c.preference.system.value_or(0xFFFF)));
    std::string block;
    ASSERT_EQ(Read(Fixture(c.file), block, c.preference), VersionResourceStatus::Found);
    EXPECT_EQ(FileVersionLS(block), c.language);
  }
}

// A language entry that leads to a subdirectory holds no resource: the reader passes over it, as the
// loader does, and finds nothing only when no other entry is left.
TEST_F(PeVersionReader, PassesOverLanguagesThatLeadToADirectory) {
  const std::string original = Fixture(u"verlangs.dll");
  const test::PeLayout layout = test::LayoutOf(original);
  // The 16-bit word at offset 14 of the language directory is its count of numbered entries; the
  // cases below rely on there being exactly four.
  ASSERT_EQ(Get16(original, layout.languageDirectory + 14), 4);
  // Entries are 8 bytes each and start after the directory's 16-byte header; the trailing comment
  // lists their identifiers in entry order.
  auto entry = [&](std::size_t i) { return layout.languageDirectory + 16 + 8 * i; };  // 0x0007, 0x0405, 0x0409, 0x041B
  const LanguagePreference czech{0x0405, 0x0405};
  struct Case {
    const char* name;
    std::vector<std::size_t> directories;
    VersionResourceStatus status;
    std::uint32_t language;
  };
  // With the Czech preference the order is 0x0000, 0x0405, 0x0005, 0x0409. Disabling 0x0405 leaves
  // 0x0409. Disabling 0x0405 and 0x0409 leaves nothing in the order, so the first usable entry,
  // 0x0007, is taken. Disabling all four gives Damaged rather than NoVersionResource.
  const Case cases[] = {
      {"the Czech one", {1}, VersionResourceStatus::Found, 0x0409},
      {"the Czech and the English one", {1, 2}, VersionResourceStatus::Found, 0x0007},
      {"all but the last", {0, 1, 2}, VersionResourceStatus::Found, 0x041B},
      {"all", {0, 1, 2, 3}, VersionResourceStatus::Damaged, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string image = original;
    // Sets only the top bit of the entry's second word, which makes it a link to a directory while
    // the rest of its offset is kept.
    for (const std::size_t i : c.directories) Put32(image, entry(i) + 4, Get32(image, entry(i) + 4) | 0x80000000);
    std::string block;
    ASSERT_EQ(Read(image, block, czech), c.status);
    if (c.status == VersionResourceStatus::Found) {
      EXPECT_EQ(FileVersionLS(block), c.language);
    }
  }
}

// Every length of every readable fixture: short of the resource's last byte nothing is found (the
// headers' part tells an image that is not one from a damaged one); from there on the whole resource.
TEST_F(PeVersionReader, CutAtEveryLength) {
  for (const char16_t* name : kReadable) {
    SCOPED_TRACE(ToUtf8(name));
    const std::string image = Fixture(name);
    const test::PeLayout layout = test::LayoutOf(image);
    std::string whole;
    ASSERT_EQ(Read(image, whole), VersionResourceStatus::Found);
    // Any prefix that reaches the resource's last byte must read exactly as the whole file does.
    const std::size_t resourceEnd = layout.data + layout.dataSize;
    // Prefixes shorter than this are expected as NotAnImage; longer ones that still fall short of
    // resourceEnd are expected as Damaged.
    const std::size_t headersEnd = layout.peHeader + 24;
    for (std::size_t length = 0; length <= image.size(); ++length) {
      std::string block;
      // Every length from 0 up to the full size is tried, each through its own exact copy.
      const VersionResourceStatus status = Read(image.substr(0, length), block);
      if (length >= resourceEnd) {
        ASSERT_EQ(status, VersionResourceStatus::Found) << length;
        ASSERT_EQ(block, whole) << length;
      } else if (length < headersEnd) {
        ASSERT_EQ(status, VersionResourceStatus::NotAnImage) << length;
      } else {
        ASSERT_EQ(status, VersionResourceStatus::Damaged) << length;
      }
    }
  }
}

// One field at a time made wrong, each on a 32-bit and a 64-bit file.
TEST_F(PeVersionReader, DamagedFields) {
  using Status = VersionResourceStatus;
  using Layout = test::PeLayout;
  struct Case {
    const char* name;
    std::function<void(std::string&, const Layout&)> damage;
    Status expected;
  };
  // Damaged is expected where a count, size or offset points outside the bytes that hold it.
  // NoVersionResource is expected where the structure is sound but simply lacks the entry sought,
  // as with two data directories or no version type.
  const Case cases[] = {
      {"no MZ", [](std::string& i, const Layout&) { i[1] = 'X'; }, Status::NotAnImage},
      {"PE header beyond the end", [](std::string& i, const Layout&) { Put32(i, 0x3C, 0xFFFFFFF0); },
       Status::NotAnImage},
      {"PE header in the last bytes", [](std::string& i, const Layout&) {
         // The PE header offset points 8 bytes before the end, so the signature fits but the
         // headers after it do not.
         Put32(i, 0x3C, static_cast<std::uint32_t>(i.size() - 8)); }, Status::NotAnImage},
      {"no PE signature", [](std::string& i, const Layout& l) { i[l.peHeader + 1] = 'F'; }, Status::NotAnImage},
      {"unknown optional header", [](std::string& i, const Layout& l) { Put16(i, l.optionalHeader, 0x107); },
       Status::NotAnImage},
      {"optional header beyond the end", [](std::string& i, const Layout& l) { Put16(i, l.fileHeader + 16, 0xFFFF); },
       Status::Damaged},
      {"optional header too short for the resource entry",
       [](std::string& i, const Layout& l) {
         // Declares the optional header to end 4 bytes into the resource entry, cutting that entry
         // after its first four bytes.
         Put16(i, l.fileHeader + 16, static_cast<std::uint16_t>(l.resourceEntry - l.optionalHeader + 4)); },
       Status::Damaged},
      {"optional header too short for its count",
       [](std::string& i, const Layout& l) { Put16(i, l.fileHeader + 16, 2); }, Status::Damaged},
      {"two data directories only", [](std::string& i, const Layout& l) { Put32(i, l.rvaCount, 2); },
       Status::NoVersionResource},
      {"no resource directory", [](std::string& i, const Layout& l) { Put32(i, l.resourceEntry, 0); },
       Status::NoVersionResource},
      {"resource directory in no section",
       [](std::string& i, const Layout& l) { Put32(i, l.resourceEntry, 0x7FFFFFF0); }, Status::Damaged},
      {"section table beyond the end", [](std::string& i, const Layout& l) { Put16(i, l.fileHeader + 2, 0xFFFF); },
       Status::Damaged},
      {"no sections", [](std::string& i, const Layout& l) { Put16(i, l.fileHeader + 2, 0); }, Status::Damaged},
      {"resource section's bytes beyond the end",
       [](std::string& i, const Layout& l) { Put32(i, l.resourceSection + 20, 0xFFFFFE00); }, Status::Damaged},
      {"resource section of huge size at the file's end",
       [](std::string& i, const Layout& l) {
         // The section's file offset goes 8 bytes before the end and its sizes near 2^32. In
         // 32-bit arithmetic, offset plus size wraps: for a 2048-byte file, 2040 + 0xFFFFFFF0
         // wraps to 2024, which would look in range.
         Put32(i, l.resourceSection + 20, static_cast<std::uint32_t>(i.size() - 8));
         Put32(i, l.resourceSection + 16, 0xFFFFFFF0);
         Put32(i, l.resourceSection + 8, 0xFFFFFFF0); },
       Status::Damaged},
      {"resource section of no size", [](std::string& i, const Layout& l) { Put32(i, l.resourceSection + 16, 0); },
       Status::Damaged},
      {"root directory with 131070 entries",
       [](std::string& i, const Layout& l) {
         // Both entry counts at their maximum claim 131070 entries of 8 bytes each, 1048560 bytes,
         // far beyond the section.
         Put16(i, l.rootDirectory + 12, 0xFFFF);
         Put16(i, l.rootDirectory + 14, 0xFFFF); },
       Status::Damaged},
      {"no version type", [](std::string& i, const Layout& l) { Put32(i, l.typeEntry, 17); },
       Status::NoVersionResource},
      {"version type leads to no directory",
       [](std::string& i, const Layout& l) { Put32(i, l.typeEntry + 4, Get32(i, l.typeEntry + 4) & 0x7FFFFFFF); },
       Status::Damaged},
      {"version type's directory beyond the section",
       [](std::string& i, const Layout& l) { Put32(i, l.typeEntry + 4, 0xFFFFFF00); }, Status::Damaged},
      // The name level then reads the type directory again, which has no name 1: the levels are
      // fixed, so no loop can come of it.
      {"version type leads back to the root",
       [](std::string& i, const Layout& l) { Put32(i, l.typeEntry + 4, 0x80000000); }, Status::NoVersionResource},
      {"no name 1", [](std::string& i, const Layout& l) { Put32(i, l.nameDirectory + 16, 2); },
       Status::NoVersionResource},
      {"no language", [](std::string& i, const Layout& l) { Put16(i, l.languageDirectory + 14, 0); },
       Status::NoVersionResource},
      {"language leads to a directory",
       [](std::string& i, const Layout& l) { Put32(i, l.languageEntry + 4, Get32(i, l.languageEntry + 4) | 0x80000000); },
       Status::Damaged},
      {"data entry beyond the section", [](std::string& i, const Layout& l) { Put32(i, l.languageEntry + 4, 0x7FFFFF00); },
       Status::Damaged},
      {"resource of huge size", [](std::string& i, const Layout& l) { Put32(i, l.dataEntry + 4, 0xFFFFFFF0); },
       Status::Damaged},
      {"resource in no section", [](std::string& i, const Layout& l) { Put32(i, l.dataEntry, 0x7FFFFFF0); },
       Status::Damaged},
      {"resource of five bytes", [](std::string& i, const Layout& l) { Put32(i, l.dataEntry + 4, 5); },
       Status::Damaged},
      {"root block of length 0", [](std::string& i, const Layout& l) { Put16(i, l.data, 0); }, Status::Damaged},
      {"root block longer than the resource",
       [](std::string& i, const Layout& l) { Put16(i, l.data, static_cast<std::uint16_t>(l.dataSize + 4)); },
       Status::Damaged},
  };
  // vercs.dll and vermulti.dll give the two layouts; every offset comes from the file's own
  // layout, so one damage hits the same field in both.
  for (const char16_t* name : {u"vercs.dll", u"vermulti.dll"}) {
    const std::string original = Fixture(name);
    const test::PeLayout layout = test::LayoutOf(original);
    for (const Case& c : cases) {
      SCOPED_TRACE(ToUtf8(name) + ": " + c.name);
      std::string image = original;
      // Each case damages a fresh copy of the original, so no damage carries over into the next
      // case.
      c.damage(image, layout);
      std::string block;
      EXPECT_EQ(Read(image, block), c.expected);
    }
  }
}

// ---- The block tree, on blocks of our own --------------------------------------------------------------

using test::Block;
using test::TextBlock;

TEST(VersionBlocks, BrokenBlocksAreMissingAndNeverReadBeyond) {
  struct Case {
    const char* name;
    std::string block;
    const char16_t* path;
    bool found;
    const char16_t* text;
  };
  const std::string good = TextBlock(u"CompanyName", u"VORTA");
  // A child that claims more bytes than its parent, or a length of 0, is treated as missing and
  // stops the walk over the children. A text value is cut at its block's end or at its first zero,
  // whichever comes first.
  const Case cases[] = {
      {"a good string", Block(u"Root", "", false, {Block(u"Table", "", true, {good})}), u"\\Table\\CompanyName",
       true, u"VORTA"},
      {"the second of two strings",
       Block(u"Root", "", false, {Block(u"Table", "", true, {TextBlock(u"A", u"první"), TextBlock(u"B", u"druhý")})}),
       u"\\Table\\B", true, u"druhý"},
      {"a child longer than its parent",
       Block(u"Root", "", false, {Block(u"Table", "", true, {good}), Block(u"Table2", "", true, {}, {.length = 200})}),
       u"\\Table2", false, u""},
      {"a child of length 0 ends the children",
       Block(u"Root", "", false, {Block(u"Table", "", true, {}, {.length = 0}), Block(u"After", "", true)}),
       u"\\After", false, u""},
      {"a key without its terminating zero",
       Block(u"Root", "", false, {std::string("\x0A\x00\x00\x00\x01\x00K\x00" "E\x00", 10)}), u"\\KE", false, u""},
      {"a text value longer than its block stops at the block's end",
       Block(u"Root", "", false, {Block(u"Name", test::Utf16Bytes(u"VORTA"), true, {}, {.valueLength = 400})}),
       u"\\Name", true, u"VORTA"},
      {"a text stops at its first zero", Block(u"Root", "", false, {TextBlock(u"Name", std::u16string(u"VOR\0TA", 6))}),
       u"\\Name", true, u"VOR"},
      {"an empty text", Block(u"Root", "", false, {TextBlock(u"Name", u"")}), u"\\Name", true, u""},
      {"a root block of length 4", std::string("\x04\x00\x00\x00", 4), u"\\", false, u""},
      {"no bytes at all", std::string(), u"\\", false, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Again an exact copy, so reading past the block's last byte lands outside the heap block.
    const std::vector<std::byte> exact = Bytes(c.block);
    VersionValue value;
    EXPECT_EQ(QueryVersionValue(std::span<const std::byte>(exact), c.path, value), c.found);
    if (c.found) {
      EXPECT_EQ(VersionText(value), c.text);
      // A found value must lie wholly inside exact: values are views of the input and never reach
      // beyond either end.
      EXPECT_GE(value.bytes.data(), exact.data());
      EXPECT_LE(value.bytes.data() + value.bytes.size(), exact.data() + exact.size());
    }
  }
}

TEST(VersionBlocks, TheRootValueIsTheFixedRecord) {
  const std::string record = test::FixedRecord(0x00010002, 0x00030004);
  const std::string block = Block(u"VS_VERSION_INFO", record, false);
  VersionValue value;
  // The path "\\" names the root block itself, and its value comes back byte for byte.
  ASSERT_TRUE(QueryVersionValue(Span(block), u"\\", value));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(value.bytes.data()), value.bytes.size()), record);
  const std::string bare = Block(u"VS_VERSION_INFO", "", false);
  // A root without a value is still found, with empty bytes, unlike a root of length 4 or no bytes
  // at all, which are not found.
  ASSERT_TRUE(QueryVersionValue(Span(bare), u"\\", value));
  EXPECT_TRUE(value.bytes.empty());
}

}  // namespace
}  // namespace vorta::platform
