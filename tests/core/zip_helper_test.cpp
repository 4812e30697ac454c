// The zip helper: packing order and callbacks, passwords, the three extraction sources, archives made by
// other tools, hostile entry names, and damaged archives.
#include "core/ZipHelper.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/md5.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"

namespace {

namespace fs = std::filesystem;
using NV::Game::Core::ZipHelper;
using testing_support::LogCapture;

// Creates missing parent folders and replaces an older file. The stream is a temporary that closes
// at the end of its statement, so the bytes are in the file when this returns.
void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A file that can't be opened reads as an empty string, the same as an empty file. Tests that care
// about the difference look at the Tree or at the file system.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Entry names of an archive in archive order, read with libzip directly.
std::vector<std::string> EntryNames(const fs::path& archive) {
  std::vector<std::string> names;
  int code = 0;
  // An archive that can't be opened gives an empty list, which then fails the caller's comparison.
  zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY, &code);
  if (!z) return names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) names.push_back(zip_get_name(z, i, 0));
  // Closes without writing. The names belong to the archive handle and were copied into strings
  // before this.
  zip_discard(z);
  return names;
}

// Every regular file below `root`, as relative path -> content.
std::map<std::string, std::string> Tree(const fs::path& root) {
  // A missing root gives an empty map, and folders are not listed, so an empty Tree means "no
  // files" and not "nothing created". The iterator doesn't enter linked folders by default, so
  // what lies behind a link needs a check of its own.
  std::map<std::string, std::string> out;
  if (!fs::exists(root)) return out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) out[fs::relative(e.path(), root).generic_string()] = ReadText(e.path());
  return out;
}

// An archive with exactly these (name, content) entries; a name ending in "/" is a folder entry.
void BuildArchive(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& entries) {
  // The asserts below leave this function only; a caller goes on after a failure here, with the
  // test already marked as failed.
  int code = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_TRUE(z);
  for (const auto& [name, content] : entries) {
    if (!name.empty() && name.back() == '/') {
      ASSERT_GE(zip_dir_add(z, name.c_str(), ZIP_FL_ENC_RAW), 0) << zip_strerror(z);
      continue;
    }
    // libzip reads the buffer when the archive is closed, long after this pass of the loop, and
    // then releases it with free. Hence a copy made with malloc instead of a pointer into
    // `entries`. The extra byte keeps the request above zero for empty content.
    char* copy = static_cast<char*>(std::malloc(content.size() + 1));
    std::memcpy(copy, content.data(), content.size());
    zip_source_t* src = zip_source_buffer(z, copy, content.size(), 1);
    ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_RAW), 0) << name << ": " << zip_strerror(z);
  }
  // The entries are written here, not when they are added, so a problem with their data shows up
  // only now.
  ASSERT_EQ(zip_close(z), 0);
}

// Serves packing and extraction alike: the single OnFinished answers for both interfaces. The
// tests compare the events in order, so a text changed here changes their expectations.
struct Recorder : ZipHelper::UnzipCallback, ZipHelper::ZipCallback {
  std::vector<std::string> events;
  std::function<bool(const ZipHelper::ZipEntry&)> accept = [](const ZipHelper::ZipEntry&) { return true; };

  // Noted before `accept` is asked, so a refused entry leaves a "pre" without a "post".
  bool OnPreUnzip(const ZipHelper::ZipEntry& e) override {
    events.push_back("pre " + e.name);
    return accept(e);
  }
  void OnPostUnzip(const ZipHelper::ZipEntry& e) override { events.push_back("post " + e.name); }
  bool OnPreZip(const ZipHelper::ZipEntry& e) override {
    events.push_back("pre " + e.name);
    return accept(e);
  }
  void OnPostZip(const ZipHelper::ZipEntry& e) override { events.push_back("post " + e.name); }
  void OnFinished(bool result) override { events.push_back(result ? "finished true" : "finished false"); }
  // Counted, not just looked for, so that a test can demand exactly one report of the result.
  int Finished(bool result) const {
    return static_cast<int>(
        std::count(events.begin(), events.end(), result ? "finished true" : "finished false"));
  }
};

class ZipHelperTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    src = tempDir() / "src";
    out = tempDir() / "out";
    // a/x.txt and a/b/y.txt, plus a loose file.
    WriteText(src / "a" / "x.txt", "ex");
    // A long run of one letter, so that the compression levels make a visible difference in size.
    WriteText(src / "a" / "b" / "y.txt", std::string(100000, 'y'));
    // The length is given because the content starts with a NUL: three control bytes and the six
    // of " bytes" make 9.
    WriteText(src / "loose.bin", std::string("\0\1\2 bytes", 9));
  }
  fs::path src, out;
};

TEST_F(ZipHelperTest, PackingAFolderListsItThenItsFilesThenItsSubfolders) {
  Recorder cb;
  const fs::path archive = tempDir() / "a.zip";
  ASSERT_TRUE(
      ZipHelper::Zip({(src / "a").string(), (src / "loose.bin").string()}, archive.string(), "", &cb));
  EXPECT_EQ(EntryNames(archive),
            (std::vector<std::string>{"a/", "a/x.txt", "a/b/", "a/b/y.txt", "loose.bin"}));
  // Callbacks nest like the folders: "post a/b/" comes after the files in it, and "post a/" after
  // everything below it. The loose file goes in under its bare name, without the path it was given
  // by.
  EXPECT_EQ(cb.events, (std::vector<std::string>{"pre a/", "pre a/x.txt", "post a/x.txt", "pre a/b/",
                                                 "pre a/b/y.txt", "post a/b/y.txt", "post a/b/", "post a/",
                                                 "pre loose.bin", "post loose.bin", "finished true"}));

  ASSERT_TRUE(ZipHelper::UnzipFile(archive.string(), out.string()));
  EXPECT_EQ(Tree(out), Tree(src));
}

TEST_F(ZipHelperTest, APackingCallbackCanLeaveAFolderOut) {
  Recorder cb;
  // Refusing a folder while packing takes its content along: a/b/y.txt isn't packed either, and
  // the packing still counts as a success. Extraction treats a refused folder differently, as a
  // later test shows.
  cb.accept = [](const ZipHelper::ZipEntry& e) { return e.name != "a/b/"; };
  const fs::path archive = tempDir() / "a.zip";
  ASSERT_TRUE(ZipHelper::Zip({(src / "a").string()}, archive.string(), "", &cb));
  EXPECT_EQ(EntryNames(archive), (std::vector<std::string>{"a/", "a/x.txt"}));
}

TEST_F(ZipHelperTest, EveryCompressionLevelRoundTrips) {
  // Includes -3 and 42, outside the usual 0 to 9: such a level has to give a readable archive, not
  // a failure.
  for (int level : {-3, 0, 1, 6, 9, 42}) {
    SCOPED_TRACE(level);
    const fs::path archive = tempDir() / ("l" + std::to_string(level) + ".zip");
    const fs::path dest = tempDir() / ("l" + std::to_string(level));
    ASSERT_TRUE(ZipHelper::Zip({(src / "a").string()}, archive.string(), "", nullptr, level));
    ASSERT_TRUE(ZipHelper::UnzipFile(archive.string(), dest.string()));
    EXPECT_EQ(ReadText(dest / "a" / "b" / "y.txt"), std::string(100000, 'y'));
  }
  // Equal sizes would mean that the level never reached the compressor.
  EXPECT_LT(fs::file_size(tempDir() / "l9.zip"), fs::file_size(tempDir() / "l0.zip"));
}

TEST_F(ZipHelperTest, PasswordRoundTripAndWrongPassword) {
  const fs::path archive = tempDir() / "secret.zip";
  ASSERT_TRUE(ZipHelper::Zip({(src / "a").string()}, archive.string(), "open sesame"));
  // The data is not readable without the password.
  EXPECT_EQ(ReadText(archive).find(std::string(1000, 'y')), std::string::npos);

  ASSERT_TRUE(ZipHelper::UnzipFile(archive.string(), out.string(), "open sesame"));
  EXPECT_EQ(Tree(out),
            (std::map<std::string, std::string>{{"a/x.txt", "ex"}, {"a/b/y.txt", std::string(100000, 'y')}}));

  // An empty password stands for "none given" on an archive that needs one; it must fail just as a
  // wrong one does.
  for (const std::string password : {"wrong", ""}) {
    SCOPED_TRACE(password);
    // Named by the password's length, bad5 and bad0, so that each attempt has a folder of its own.
    const fs::path dest = tempDir() / ("bad" + std::to_string(password.size()));
    LogCapture log;
    Recorder cb;
    EXPECT_FALSE(ZipHelper::UnzipFile(archive.string(), dest.string(), password, &cb));
    EXPECT_EQ(cb.Finished(false), 1);
    EXPECT_EQ(log.Count("[UnzipFile]: "), 1);
    EXPECT_TRUE(Tree(dest).empty()) << "no file of a refused entry, not even a temporary one";
  }
}

TEST_F(ZipHelperTest, BytesAndStreamsExtractLikeFiles) {
  const fs::path archive = tempDir() / "a.zip";
  // Packed with a password, so the two in-memory sources have to decrypt as well.
  ASSERT_TRUE(ZipHelper::Zip({(src / "a").string(), (src / "loose.bin").string()}, archive.string(), "pw"));
  const std::string bytes = ReadText(archive);

  const auto span =
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  ASSERT_TRUE(ZipHelper::UnzipFile(span, (tempDir() / "bytes").string(), "pw"));
  EXPECT_EQ(Tree(tempDir() / "bytes"), Tree(src));

  // A stream positioned after some leading bytes reads the archive from there.
  std::stringstream stream("junk" + bytes);
  stream.seekg(4);
  ASSERT_TRUE(ZipHelper::UnzipFile(&stream, (tempDir() / "stream").string(), "pw"));
  EXPECT_EQ(Tree(tempDir() / "stream"), Tree(src));
}

TEST_F(ZipHelperTest, MissingInputsFailAndReportOnce) {
  std::stringstream empty_stream;
  // Holds one element so that data() points somewhere; the "no bytes" case then passes a real
  // pointer with length 0, as opposed to the null pointer of "null bytes".
  const std::vector<std::uint8_t> empty_bytes(1);
  const struct {
    const char* what;
    std::function<bool(Recorder&)> call;
  } cases[] = {
      {"empty archive path",
       [&](Recorder& cb) { return ZipHelper::UnzipFile(std::string(), out.string(), "", &cb); }},
      {"empty folder",
       [&](Recorder& cb) { return ZipHelper::UnzipFile((tempDir() / "a.zip").string(), "", "", &cb); }},
      {"missing archive",
       [&](Recorder& cb) {
         return ZipHelper::UnzipFile((tempDir() / "none.zip").string(), out.string(), "", &cb);
       }},
      {"null bytes",
       [&](Recorder& cb) {
         return ZipHelper::UnzipFile(std::span<const std::uint8_t>(), out.string(), "", &cb);
       }},
      {"no bytes",
       [&](Recorder& cb) {
         return ZipHelper::UnzipFile(std::span<const std::uint8_t>(empty_bytes.data(), 0), out.string(), "",
                                     &cb);
       }},
      {"null stream",
       [&](Recorder& cb) {
         // The cast picks the stream overload, since a bare nullptr doesn't name one.
         return ZipHelper::UnzipFile(static_cast<std::istream*>(nullptr), out.string(), "", &cb);
       }},
      {"empty stream",
       [&](Recorder& cb) { return ZipHelper::UnzipFile(&empty_stream, out.string(), "", &cb); }},
      {"nothing to pack",
       [&](Recorder& cb) { return ZipHelper::Zip({}, (tempDir() / "z.zip").string(), "", &cb); }},
      {"no archive path", [&](Recorder& cb) { return ZipHelper::Zip({src.string()}, "", "", &cb); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder cb;
    EXPECT_FALSE(c.call(cb));
    // The one event is the failed finish: no entry was announced first, and the result isn't
    // reported twice.
    EXPECT_EQ(cb.events, std::vector<std::string>{"finished false"});
  }
}

TEST_F(ZipHelperTest, AFailedPackingLeavesTheOlderArchiveAsItWas) {
  const fs::path archive = tempDir() / "a.zip";
  ASSERT_TRUE(ZipHelper::Zip({(src / "loose.bin").string()}, archive.string()));
  const std::string before = ReadText(archive);
  LogCapture log;
  Recorder cb;
  // The first input is good and the second doesn't exist, so the failure comes from the list as a
  // whole, and the folder that could be packed must not end up in the older archive.
  EXPECT_FALSE(ZipHelper::Zip({(src / "a").string(), (src / "missing").string()}, archive.string(), "", &cb));
  // Only the last event is fixed; what was reported for the good folder before it is left open.
  EXPECT_EQ(cb.events.back(), "finished false");
  EXPECT_EQ(ReadText(archive), before);
  EXPECT_TRUE(log.Contains("missing"));
}

TEST_F(ZipHelperTest, SkippingEveryEntryMakesOnlyTheFolder) {
  const fs::path archive = tempDir() / "a.zip";
  ASSERT_TRUE(ZipHelper::Zip({(src / "a").string()}, archive.string()));
  Recorder cb;
  cb.accept = [](const ZipHelper::ZipEntry&) { return false; };
  // Leaving entries out is not a failure, so this returns true and still creates the target with
  // its missing parent.
  EXPECT_TRUE(ZipHelper::UnzipFile(archive.string(), (out / "deep").string(), "", &cb));
  EXPECT_TRUE(fs::is_directory(out / "deep"));
  EXPECT_TRUE(fs::is_empty(out / "deep"));
  // Unlike packing, refusing "a/" doesn't skip what lies below it: the callback is asked about
  // each entry on its own. A filter for a folder therefore has to refuse its files too.
  EXPECT_EQ(cb.events, (std::vector<std::string>{"pre a/", "pre a/x.txt", "pre a/b/", "pre a/b/y.txt",
                                                 "finished true"}));
}

TEST_F(ZipHelperTest, AFileWhoseFolderIsNotListedFirstFails) {
  const fs::path archive = tempDir() / "nofolder.zip";
  // The folder entry comes after the file that needs it. Extraction doesn't create a missing
  // parent for a file, so the order of the entries matters.
  BuildArchive(archive, {{"top.txt", "t"}, {"sub/inner.txt", "i"}, {"sub/", ""}});
  LogCapture log;
  Recorder cb;
  EXPECT_FALSE(ZipHelper::UnzipFile(archive.string(), out.string(), "", &cb));
  EXPECT_EQ(cb.events,
            (std::vector<std::string>{"pre top.txt", "post top.txt", "pre sub/inner.txt", "finished false"}));
  EXPECT_EQ(log.Count("[UnzipFile]: "), 1);
  // A failure midway doesn't undo what came before it: top.txt had its "post" and stays.
  EXPECT_EQ(Tree(out), (std::map<std::string, std::string>{{"top.txt", "t"}}));
}

TEST_F(ZipHelperTest, ExtractionReplacesOlderFiles) {
  // Longer than the "ex" that replaces it. Writing over it without cutting the old file would
  // leave "exd and longer".
  WriteText(out / "a" / "x.txt", "old and longer");
  const fs::path archive = tempDir() / "a.zip";
  ASSERT_TRUE(ZipHelper::Zip({(src / "a").string()}, archive.string()));
  ASSERT_TRUE(ZipHelper::UnzipFile(archive.string(), out.string()));
  EXPECT_EQ(ReadText(out / "a" / "x.txt"), "ex");
}

// Entry names that would write outside the target folder: the whole archive is refused before anything
// is written, whatever position the hostile entry has.
TEST_F(ZipHelperTest, EntriesLeavingTheFolderRefuseTheArchive) {
  // Steps up, absolute paths, the same with backslashes, drive letters, and names with "." or
  // empty parts. Some, such as "ok/./x.txt", would still land inside the folder; they are refused
  // as well.
  const char* hostile[] = {
      "../evil.txt", "/tmp/evil.txt", "ok/../../evil.txt", "..\\evil.txt", "ok\\..\\..\\e", "C:/evil.txt",
      "C:evil.txt",  "ok/./x.txt",    "ok//x.txt",         "..",           "../",           "/"};
  for (const char* name : hostile) {
    SCOPED_TRACE(name);
    const fs::path archive = tempDir() / "hostile.zip";
    // The bad name comes last, behind two good entries. Since the box must stay empty, all names
    // have to be checked before the first write.
    BuildArchive(archive, {{"ok/", ""}, {"ok/fine.txt", "fine"}, {name, "pwned"}});
    // One level below "box", so that a file written by "../evil.txt" would land in "box" and be
    // seen by Tree.
    const fs::path dest = tempDir() / "box" / "out";
    LogCapture log;
    Recorder cb;
    EXPECT_FALSE(ZipHelper::UnzipFile(archive.string(), dest.string(), "", &cb));
    EXPECT_EQ(cb.events, std::vector<std::string>{"finished false"});
    EXPECT_TRUE(log.Contains("[UnzipFile]: entry refused"));
    EXPECT_TRUE(Tree(tempDir() / "box").empty());
    // Looks at the content too, because an unrelated file of that name may already exist on the
    // machine.
    EXPECT_FALSE(fs::exists("/tmp/evil.txt") && ReadText("/tmp/evil.txt") == "pwned");
    fs::remove_all(tempDir() / "box");
  }
}

TEST_F(ZipHelperTest, ALinkInsideTheFolderDoesNotLeadWritesOut) {
  const fs::path outside = tempDir() / "outside";
  fs::create_directories(outside);
  fs::create_directories(out);
  // The entry names in this archive are harmless as text. That they lead elsewhere shows only when
  // the path is resolved on disk, where "link" points to the other folder.
  fs::create_directory_symlink(outside, out / "link");
  const fs::path archive = tempDir() / "link.zip";
  BuildArchive(archive, {{"link/", ""}, {"link/x.txt", "pwned"}});
  LogCapture log;
  EXPECT_FALSE(ZipHelper::UnzipFile(archive.string(), out.string()));
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_TRUE(log.Contains("outside the folder"));
}

class ZipOtherToolsTest : public ZipHelperTest {
 protected:
  // Runs a shell command in tempDir(); the tools are part of the build machine.
  void Run(const std::string& command) {
    // The tools' output is thrown away, so a failure shows just the command line, which can be run
    // again by hand.
    const std::string line = "cd '" + tempDir().string() + "' && " + command + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(line.c_str()), 0) << line;
  }
};

TEST_F(ZipOtherToolsTest, ArchivesOfTheZipProgramExtract) {
  // The same files three ways: compressed, stored with -0, and encrypted by the zip program itself
  // with -P.
  Run("cd src && zip -q -r ../plain.zip a loose.bin");
  Run("cd src && zip -q -r -0 ../stored.zip a loose.bin");
  Run("cd src && zip -q -r -P tradpw ../trad.zip a loose.bin");
  for (const auto& [archive, password] : std::vector<std::pair<std::string, std::string>>{
           {"plain.zip", ""}, {"stored.zip", ""}, {"trad.zip", "tradpw"}}) {
    SCOPED_TRACE(archive);
    const fs::path dest = tempDir() / ("x-" + archive);
    ASSERT_TRUE(ZipHelper::UnzipFile((tempDir() / archive).string(), dest.string(), password));
    EXPECT_EQ(Tree(dest), Tree(src));
  }
  LogCapture log;
  EXPECT_FALSE(ZipHelper::UnzipFile((tempDir() / "trad.zip").string(), (tempDir() / "no").string(), "nope"));
}

TEST_F(ZipOtherToolsTest, ArchivesOfPythonZipfileExtract) {
  // The first archive uses a different method for each file: deflate, bzip2 and stored. Its folder
  // entries come first because extraction needs them before their files. The second forces the
  // zip64 layout on a tiny entry, which tests the format without a huge file.
  WriteText(tempDir() / "mk.py", R"(import zipfile
with zipfile.ZipFile("py.zip", "w") as z:
    z.writestr("a/", "")
    z.writestr(zipfile.ZipInfo("a/b/"), "")
    z.write("src/a/x.txt", "a/x.txt", compress_type=zipfile.ZIP_DEFLATED)
    z.write("src/a/b/y.txt", "a/b/y.txt", compress_type=zipfile.ZIP_BZIP2)
    z.write("src/loose.bin", "loose.bin", compress_type=zipfile.ZIP_STORED)
with zipfile.ZipFile("py64.zip", "w", allowZip64=True) as z:
    with z.open("big.txt", "w", force_zip64=True) as f:
        f.write(b"zip64 entry")
)");
  Run("python3 mk.py");
  ASSERT_TRUE(ZipHelper::UnzipFile((tempDir() / "py.zip").string(), out.string()));
  EXPECT_EQ(Tree(out), Tree(src));
  ASSERT_TRUE(ZipHelper::UnzipFile((tempDir() / "py64.zip").string(), (tempDir() / "x64").string()));
  EXPECT_EQ(ReadText(tempDir() / "x64" / "big.txt"), "zip64 entry");
}

// Damaged archives fail with an error line, never a crash, and never replace an existing file with a
// damaged one.
TEST_F(ZipHelperTest, DamagedArchivesFailAndKeepOlderFiles) {
  const fs::path archive = tempDir() / "a.zip";
  ASSERT_TRUE(ZipHelper::Zip({(src / "a").string()}, archive.string()));
  const std::string good = ReadText(archive);
  // The first match is the name in the entry's local header, and 9 is its length, so this points
  // just behind the name.
  const std::size_t data_at = good.find("a/b/y.txt") + 9;  // inside y.txt's compressed data

  std::string flipped = good;
  // Changes ten bytes and leaves the header and the directory alone. The archive still lists its
  // entries, and the damage shows only when the data is unpacked.
  for (std::size_t i = data_at + 2; i < data_at + 12; ++i) flipped[i] = static_cast<char>(flipped[i] ^ 0x5a);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"half", good.substr(0, good.size() / 2)}, {"end record cut", good.substr(0, good.size() - 10)},
      {"first bytes only", good.substr(0, 30)},  {"no bytes", ""},
      {"not a zip", std::string(4096, 'z')},     {"data flipped", flipped},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dest = tempDir() / "dest";
    // Written again for each case, because the folder is removed at the end of the pass.
    WriteText(dest / "a" / "b" / "y.txt", "keep me");
    // The cuts go through different places: 30 bytes is the fixed part of one local header, and
    // taking 10 bytes off the end breaks the 22-byte end record while the entries stay whole.
    const fs::path bad = tempDir() / "bad.zip";
    WriteText(bad, c.bytes);
    LogCapture log;
    Recorder cb;
    EXPECT_FALSE(ZipHelper::UnzipFile(bad.string(), dest.string(), "", &cb));
    EXPECT_EQ(cb.Finished(false), 1);
    EXPECT_GE(log.Count("[UnzipFile]: "), 1);
    EXPECT_EQ(ReadText(dest / "a" / "b" / "y.txt"), "keep me");
    // Names with ".unzip-" are the temporary files of an extraction; a failed one has to clear
    // them away.
    for (const auto& [name, content] : Tree(dest)) EXPECT_EQ(name.find(".unzip-"), std::string::npos) << name;
    fs::remove_all(dest);
  }
}

TEST(ZipHelperDirName, NamesTheFolderItself) {
  // This test has no fixture and so no tempDir(); the process id keeps test programs running at
  // the same time apart.
  const fs::path root = fs::temp_directory_path() / ("zip-dirname-" + std::to_string(::getpid()));
  fs::create_directories(root / "inner");
  WriteText(root / "file.txt", "f");
  // A folder gives its last part with one slash, however many separators follow it. A backslash
  // counts as a separator too, though the file system here takes it for an ordinary letter. A
  // file, a missing path and an empty one give an empty name.
  const struct {
    std::string path;
    std::string expected;
  } cases[] = {
      {(root / "inner").string(), "inner/"},
      {(root / "inner").string() + "/", "inner/"},
      {(root / "inner").string() + "//", "inner/"},
      {root.string() + "\\inner", "inner/"},
      {root.string() + "\\inner\\", "inner/"},
      {(root / "file.txt").string(), ""},
      {(root / "missing").string(), ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ZipHelper::GetDirName(c.path), c.expected) << c.path;
  fs::remove_all(root);
}

}  // namespace

namespace {

// Zip numbers are little-endian whatever the machine. The step through unsigned char matters:
// where char is signed, a byte of 0x80 or more would otherwise spread ones into the higher bytes.
std::uint32_t Le32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24);
}
// Overwrites in place and doesn't grow the string; the range must already exist. For the value 20
// in 2 bytes it writes 0x14, then 0x00. Higher bytes of a larger value are dropped.
void PutLe(std::string& b, std::size_t at, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// The archive of one entry with its directory row repeated `copies` times, each copy under a name of
// the same length (the last letter counting up), all naming the one entry's data: a few bytes that
// unpack to `copies` times the entry.
std::string Overlapping(const std::string& single, int copies) {
  // The end record is the last thing in the archive, so the search runs from the back. It holds
  // the directory's size at offset 12 and its position at 16. The whole directory is taken as one
  // row, so `single` must have exactly one entry.
  const std::size_t end = single.rfind("PK\x05\x06");
  const std::uint32_t dirSize = Le32(single, end + 12), dirAt = Le32(single, end + 16);
  const std::string row = single.substr(dirAt, dirSize);
  const std::size_t nameLength =
      static_cast<unsigned char>(row[28]) | (static_cast<unsigned char>(row[29]) << 8);
  std::string dir;
  for (int i = 0; i < copies; ++i) {
    std::string copy = row;
    // A directory row has 46 fixed bytes with the name right behind them, so this is the name's
    // last letter: "zeros.bin" becomes "zeros.bia", "zeros.bib" and so on. Keeping the length
    // leaves the rest of the row valid. More than 26 copies would run past the letters.
    copy[46 + nameLength - 1] = static_cast<char>('a' + i);
    dir += copy;
  }
  std::string out = single.substr(0, dirAt) + dir + single.substr(end);
  // The end record has moved back by the added rows, so its fields are written at the new place:
  // both entry counts and the directory's size. The directory's position stays as it was, because
  // the data before it hasn't changed.
  const std::size_t newEnd = dirAt + dir.size();
  PutLe(out, newEnd + 8, static_cast<std::uint32_t>(copies), 2);
  PutLe(out, newEnd + 10, static_cast<std::uint32_t>(copies), 2);
  PutLe(out, newEnd + 12, static_cast<std::uint32_t>(dir.size()), 4);
  return out;
}

struct Limited : ZipHelper::UnzipCallback {
  // A limit of 0 doesn't forbid everything: the free-space test below unpacks 120000 bytes with
  // it.
  std::uint64_t limit = 0;
  unsigned workers = 0;
  // Filled only from the call after a finished file, so an empty map means that no file was
  // reported as done.
  std::map<std::string, std::string> digests;
  std::uint64_t MaxUnpackedBytes() const override { return limit; }
  unsigned UnzipWorkers() const override { return workers; }
  void OnPostUnzip(const ZipHelper::ZipEntry& e) override { digests[e.name] = e.md5; }
};

}  // namespace

// Archives built to hurt: entries that share their data, more bytes than the limit allows, a link that
// leads out. Each is refused before anything is created, with a line that says why.
TEST_F(ZipHelperTest, HostileArchivesAreRefusedBeforeAnythingIsCreated) {
  const fs::path single = tempDir() / "single.zip";
  BuildArchive(single, {{"zeros.bin", std::string(200000, '\0')}});
  const fs::path overlapping = tempDir() / "overlapping.zip";
  // Twenty rows of 200000 bytes state 4000000 bytes, far below the default limit. The refusal has
  // to come from the shared data, not from the size.
  WriteText(overlapping, Overlapping(ReadText(single), 20));
  const fs::path big = tempDir() / "big.zip";
  // Each entry alone is within the case's limit of 100000; together they make 120000, so it is the
  // sum that has to be checked.
  BuildArchive(big, {{"one.bin", std::string(60000, 'x')}, {"two.bin", std::string(60000, 'y')}});
  const fs::path escaping = tempDir() / "escaping.zip";
  // The archive has no entry for "link/" itself. Creating "link/sub/" would already go through the
  // link that the loop puts in the target.
  BuildArchive(escaping, {{"link/sub/", ""}, {"link/sub/x.txt", "pwned"}});
  const fs::path outside = tempDir() / "outside";

  struct Case {
    const char* what;
    fs::path archive;
    std::uint64_t limit;
    // Part of the expected log line. It ties each refusal to its own reason, so a case can't pass
    // by failing for another one.
    const char* logged;
  };
  const Case cases[] = {
      {"entries sharing their data", overlapping, 0, "entries share their data"},
      {"more than the caller's limit", big, 100000, "more than the limit of 100000"},
      {"a link to outside the folder", escaping, 0, "resolves outside the folder"},
  };
  // The calling thread alone, and several threads inflating at once.
  for (const unsigned workers : {1u, 4u})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what + std::string(", workers ") + std::to_string(workers));
      // Removing the target deletes the link itself and not what it points to, so the other folder
      // is cleared separately. Both are made anew before the link is set.
      fs::remove_all(out);
      fs::remove_all(outside);
      fs::create_directories(outside);
      fs::create_directories(out);
      fs::create_directory_symlink(outside, out / "link");
      Limited cb;
      cb.limit = c.limit;
      cb.workers = workers;
      LogCapture log;
      EXPECT_FALSE(ZipHelper::UnzipFile(c.archive.string(), out.string(), "", &cb));
      EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
      // Needed besides the Tree check, because Tree doesn't look behind the link.
      EXPECT_TRUE(fs::is_empty(outside));
      EXPECT_TRUE(Tree(out).empty());
      EXPECT_TRUE(cb.digests.empty());
      // The same bytes from memory and from a stream are refused alike.
      const std::string bytes = ReadText(c.archive);
      std::istringstream stream(bytes);
      EXPECT_FALSE(
          ZipHelper::UnzipFile(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                               out.string(), "", &cb));
      EXPECT_FALSE(ZipHelper::UnzipFile(&stream, out.string(), "", &cb));
      EXPECT_TRUE(fs::is_empty(outside));
    }

  // Under the limit the same archive unpacks, and each file's digest comes with it.
  fs::remove_all(out);
  Limited roomy;
  // Exactly the sum of the two files, so the limit itself is still allowed.
  roomy.limit = 120000;
  ASSERT_TRUE(ZipHelper::UnzipFile(big.string(), out.string(), "", &roomy));
  EXPECT_EQ(roomy.digests,
            (std::map<std::string, std::string>{{"one.bin", engine::Md5Hex(std::string(60000, 'x'))},
                                                {"two.bin", engine::Md5Hex(std::string(60000, 'y'))}}));
}

TEST_F(ZipHelperTest, TheDefaultLimitIsAGibibyte) {
  EXPECT_EQ(ZipHelper::DefaultMaxUnpackedBytes(), std::uint64_t{1} << 30);
}

namespace {

// Records the callbacks an extraction makes, with a fixed number of inflating threads.
struct OnWorkers : Recorder {
  unsigned workers = 1;
  bool digests = true;
  std::map<std::string, std::string> md5;
  unsigned UnzipWorkers() const override { return workers; }
  bool WantsDigests() const override { return digests; }
  void OnPostUnzip(const ZipHelper::ZipEntry& e) override {
    // Keeps the "post" event in the list; without this call the order of the finished files
    // couldn't be checked.
    Recorder::OnPostUnzip(e);
    md5[e.name] = e.md5;
  }
};

// Forty files of different sizes in four folders, with their folder entries, most of them compressed.
std::vector<std::pair<std::string, std::string>> ManyEntries() {
  std::vector<std::pair<std::string, std::string>> entries;
  // The folders come first, because a file whose folder isn't listed before it fails to extract.
  for (int f = 0; f < 4; ++f) entries.push_back({"f" + std::to_string(f) + "/", ""});
  for (int i = 0; i < 40; ++i) {
    // Sizes run from 1000 to 39883 bytes, so the threads get jobs of uneven length and don't
    // finish in step.
    std::string content(1000 + 997 * i, static_cast<char>('a' + i % 26));
    // Changes every seventh byte, so the content doesn't shrink to almost nothing. The damage test
    // relies on this: it needs room to alter 64 bytes inside one entry's packed data.
    for (std::size_t k = 0; k < content.size(); k += 7) content[k] = static_cast<char>(k * 31 + i);
    entries.push_back({"f" + std::to_string(i % 4) + "/file" + std::to_string(i) + ".bin", content});
  }
  return entries;
}

}  // namespace

// Inflating on several threads gives what the calling thread alone gives: the same files, the same
// digests, the callbacks on the calling thread in archive order, from a file and from memory.
TEST_F(ZipHelperTest, WorkerThreadsGiveTheSameFilesDigestsAndCallbacks) {
  const std::vector<std::pair<std::string, std::string>> entries = ManyEntries();
  const fs::path archive = tempDir() / "many.zip";
  BuildArchive(archive, entries);
  std::map<std::string, std::string> expected, digests;
  std::vector<std::string> pres, posts;
  for (const auto& [name, content] : entries) {
    pres.push_back("pre " + name);
    // While extracting, a folder entry gets a "pre" but no "post" and no digest, so it counts
    // toward the first list only. Packing reports both for a folder.
    if (name.back() == '/') continue;
    expected[name] = content;
    digests[name] = engine::Md5Hex(content);
    posts.push_back("post " + name);
  }
  const std::string bytes = ReadText(archive);
  for (const unsigned workers : {1u, 3u, 8u}) {
    for (const bool fromMemory : {false, true}) {
      SCOPED_TRACE(std::to_string(workers) + (fromMemory ? " workers, bytes" : " workers, file"));
      const fs::path dest = tempDir() / "dest";
      fs::remove_all(dest);
      OnWorkers cb;
      cb.workers = workers;
      const bool ok = fromMemory
                          ? ZipHelper::UnzipFile(
                                std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                                dest.string(), "", &cb)
                          : ZipHelper::UnzipFile(archive.string(), dest.string(), "", &cb);
      ASSERT_TRUE(ok);
      EXPECT_EQ(Tree(dest), expected);
      EXPECT_EQ(cb.md5, digests);
      std::vector<std::string> seenPres, seenPosts;
      // Split in two because only the order within each kind is fixed here; how "pre" and "post"
      // calls interleave may depend on the number of threads. The final "finished true" lands in
      // the second list and is taken off below.
      for (const std::string& e : cb.events) (e.starts_with("pre ") ? seenPres : seenPosts).push_back(e);
      EXPECT_EQ(seenPres, pres);
      seenPosts.pop_back();  // "finished true"
      EXPECT_EQ(seenPosts, posts);
      EXPECT_EQ(cb.events.back(), "finished true");
    }
  }

  // A callback that needs no digests gets none; the files are the same.
  const fs::path dest = tempDir() / "undigested";
  OnWorkers cb;
  cb.workers = 4;
  cb.digests = false;
  ASSERT_TRUE(ZipHelper::UnzipFile(archive.string(), dest.string(), "", &cb));
  EXPECT_EQ(Tree(dest), expected);
  // The entries are still reported, each with an empty digest.
  for (const auto& [name, md5] : cb.md5) EXPECT_EQ(md5, "") << name;
}

// A damaged entry in the middle fails the extraction on either path with one error line: no half file
// is left where a new file was being written, an older file it would replace stays, and no temporary
// file is left behind.
TEST_F(ZipHelperTest, ADamagedEntryFailsOnceAndLeavesNoHalfFile) {
  const std::vector<std::pair<std::string, std::string>> entries = ManyEntries();
  const fs::path archive = tempDir() / "many.zip";
  BuildArchive(archive, entries);
  std::string bytes = ReadText(archive);
  const std::string damagedName = "f2/file22.bin";
  // The first match is the name in the local header; its length and 40 more bytes lead into the
  // packed data. The directory at the end stays intact, so the fault shows only when this entry is
  // unpacked.
  const std::size_t at = bytes.find(damagedName) + damagedName.size() + 40;
  // XOR with a value other than zero changes each of the 64 bytes, whatever was there.
  for (std::size_t i = at; i < at + 64; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
  const fs::path bad = tempDir() / "bad.zip";
  WriteText(bad, bytes);

  for (const unsigned workers : {1u, 4u}) {
    for (const bool older : {false, true}) {
      SCOPED_TRACE(std::to_string(workers) + (older ? " workers, over an older file" : " workers, fresh"));
      const fs::path dest = tempDir() / "dest";
      fs::remove_all(dest);
      if (older) WriteText(dest / damagedName, "keep me");
      OnWorkers cb;
      cb.workers = workers;
      LogCapture log;
      EXPECT_FALSE(ZipHelper::UnzipFile(bad.string(), dest.string(), "", &cb));
      // One line even when several threads are at work at the moment of failure.
      EXPECT_EQ(log.Count("[UnzipFile]: "), 1);
      EXPECT_EQ(cb.Finished(false), 1);
      // Which of the other files were written before the stop is left open; those present are
      // checked one by one below.
      const std::map<std::string, std::string> left = Tree(dest);
      if (older) {
        EXPECT_EQ(left.at(damagedName), "keep me");
      } else {
        EXPECT_EQ(left.count(damagedName), 0u);
      }
      for (const auto& [name, content] : left) {
        EXPECT_EQ(name.find(".unzip-"), std::string::npos) << name;
        if (name == damagedName) continue;
        // What was written is whole.
        const auto it =
            std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == name; });
        ASSERT_NE(it, entries.end()) << name;
        EXPECT_EQ(content, it->second) << name;
      }
      // A file that failed must not be reported as done.
      EXPECT_EQ(cb.md5.count(damagedName), 0u);
    }
  }
}

// Each worker reads the archive through a handle of its own, which must know the password too; a wrong
// one fails once and leaves no file.
TEST_F(ZipHelperTest, WorkerThreadsReadEncryptedEntries) {
  std::map<std::string, std::string> expected;
  for (const auto& [name, content] : ManyEntries()) {
    // The folders need no work here: WriteText creates them on disk, and packing adds entries for
    // them by itself.
    if (name.back() == '/') continue;
    WriteText(src / "many" / name, content);
    // Packing starts names at the given folder, so f0/file0.bin comes back as many/f0/file0.bin.
    expected["many/" + name] = content;
  }
  const fs::path archive = tempDir() / "secret.zip";
  ASSERT_TRUE(ZipHelper::Zip({(src / "many").string()}, archive.string(), "open sesame"));

  OnWorkers cb;
  cb.workers = 4;
  ASSERT_TRUE(ZipHelper::UnzipFile(archive.string(), out.string(), "open sesame", &cb));
  EXPECT_EQ(Tree(out), expected);

  const fs::path dest = tempDir() / "wrong";
  OnWorkers wrong;
  wrong.workers = 4;
  LogCapture log;
  EXPECT_FALSE(ZipHelper::UnzipFile(archive.string(), dest.string(), "wrong", &wrong));
  EXPECT_EQ(log.Count("[UnzipFile]: "), 1);
  EXPECT_EQ(wrong.Finished(false), 1);
  EXPECT_TRUE(Tree(dest).empty());
}

// Two entries of one name: the later one's bytes are the file's, on worker threads as on one.
TEST_F(ZipHelperTest, OfTwoEntriesOfOneNameTheLaterWins) {
  std::vector<std::pair<std::string, std::string>> entries = ManyEntries();
  // Position 4 is right after the four folder entries, so the short twin comes before the forty
  // files and the long one after them. The result must follow the archive's order, not which
  // thread is done first.
  entries.insert(entries.begin() + 4, {"f0/twinA.txt", "earlier"});
  // Added under another name because libzip refuses a second entry of the same name.
  entries.push_back({"f0/twinB.txt", std::string(300000, 'l')});
  const fs::path built = tempDir() / "built.zip";
  BuildArchive(built, entries);
  // Both names become the first's, in the local headers and in the directory.
  std::string bytes = ReadText(built);
  // Index 7 is the letter that differs: "f0/" takes 3 characters and "twin" 4. The length stays
  // the same, so no offset in the archive shifts. A changed place no longer matches, which moves
  // the search on.
  for (std::size_t at = 0; (at = bytes.find("f0/twinB.txt", at)) != std::string::npos;) bytes[at + 7] = 'A';
  const fs::path archive = tempDir() / "twins.zip";
  WriteText(archive, bytes);
  const std::vector<std::string> names = EntryNames(archive);
  // Makes sure the renaming worked; with two different names the rest would prove nothing.
  ASSERT_EQ(std::count(names.begin(), names.end(), "f0/twinA.txt"), 2);

  for (const unsigned workers : {1u, 4u}) {
    SCOPED_TRACE(workers);
    const fs::path dest = tempDir() / ("dest" + std::to_string(workers));
    OnWorkers cb;
    cb.workers = workers;
    ASSERT_TRUE(ZipHelper::UnzipFile(archive.string(), dest.string(), "", &cb));
    EXPECT_EQ(ReadText(dest / "f0" / "twinA.txt"), std::string(300000, 'l'));
  }
}

// The free space of the target's disk, as the disk reports it through the helper's query: an archive that
// states more than is free is refused before anything is made; exactly enough, or a disk that can't
// tell, lets it unpack. The query is asked about the nearest folder that exists.
TEST_F(ZipHelperTest, AnArchiveLargerThanTheFreeSpaceIsRefusedBeforeAnythingIsCreated) {
  const fs::path big = tempDir() / "big.zip";
  BuildArchive(big, {{"one.bin", std::string(60000, 'x')}, {"two.bin", std::string(60000, 'y')}});
  // Neither "town" nor "files" exists, so the nearest existing folder is `out`, and the query must
  // be asked about that one.
  const fs::path target = out / "town" / "files";
  // The query is shared by the whole program and its lambda refers to variables of the loop below.
  // The destructor takes it back even when a failed assert leaves the test early.
  struct Restore {
    ~Restore() { ZipHelper::SetFreeSpaceQuery(nullptr); }
  } restore;

  struct Case {
    const char* what;
    // No value means the disk can't tell, which lets the archive through; 0 is a real answer and
    // refuses it.
    std::optional<std::uint64_t> free;
    bool unpacks;
  };
  const Case cases[] = {
      {"one byte short", 119999, false},
      {"a full disk", 0, false},
      {"exactly enough", 120000, true},
      {"a disk that can't tell", std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(out);
    fs::create_directories(out);
    std::vector<fs::path> asked;
    ZipHelper::SetFreeSpaceQuery([&](const fs::path& folder) {
      asked.push_back(folder);
      return c.free;
    });
    Limited cb;
    LogCapture log;
    EXPECT_EQ(ZipHelper::UnzipFile(big.string(), target.string(), "", &cb), c.unpacks);
    // Also fixes the number of questions: one for each extraction.
    EXPECT_EQ(asked, std::vector<fs::path>{out});
    if (c.unpacks) {
      EXPECT_EQ(Tree(target).size(), 2u);
    } else {
      EXPECT_TRUE(log.Contains("the archive unpacks to 120000 bytes, more than the " +
                               std::to_string(*c.free) + " free on the disk of " + target.string()));
      // Not even the first missing folder of the target may have been created.
      EXPECT_FALSE(fs::exists(out / "town"));
      EXPECT_TRUE(cb.digests.empty());
    }
  }

  // Given back, the disk's own answer holds: this small archive fits.
  ZipHelper::SetFreeSpaceQuery(nullptr);
  fs::remove_all(out);
  EXPECT_TRUE(ZipHelper::UnzipFile(big.string(), target.string()));
}
