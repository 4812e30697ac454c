// Town heads as delivery reads them: the package version, the zip and the patch list; malformed,
// truncated and hostile heads; the patch choice after an installed version; the integrity test over the
// download folder and the package.
#include "towns/GameManifest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/common/log_capture.h"
#include "tests/towns/download_fixture.h"

namespace {

using NV::GameLobby::GameManifest;
using Patch = GameManifest::Patch;

std::string Head(const std::string& extra) {
  return R"({"name":"town_a","game":{"scene":"Main","assembly":"Scripts/a.dll","name":"A"},)"
         R"("reslist":[["bundles/main.bundle",10],["code/a.dll",20]],)"
         R"("reshash":{"Main":0,"Scripts/a.dll":1})" +
         extra + "}";
}

class GameManifestTest : public towns_testing::DownloadTest {};

TEST_F(GameManifestTest, ReadsTheDeliveryMembers) {
  const auto head =
      GameManifest::SerializeManifest(Head(R"(,"time":"2024-06-01 12:30:45","zip":["resfile.zip",30000],)"
                                           R"("patch_list":[["20240501000000",100],["20240601123045",0]])"));
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->manifest.name, "town_a");
  ASSERT_TRUE(head->manifest.reslist.has_value());
  EXPECT_EQ(head->manifest.reslist->size(), 2u);
  EXPECT_EQ(head->version, 20240601123045);
  EXPECT_EQ(head->zip, (Patch{"resfile.zip", 30000}));
  EXPECT_EQ(head->GetZipSize(), 30000);
  EXPECT_EQ(head->patch_list, (std::vector<Patch>{{"20240501000000", 100}, {"20240601123045", 0}}));
  EXPECT_EQ(host().CallCount("bugly_report_exception"), 0);

  const auto bare = GameManifest::SerializeManifest(Head(R"(,"time":"2024-06-01")"));
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->version, 20240601);
  EXPECT_FALSE(bare->zip.has_value());
  EXPECT_EQ(bare->GetZipSize(), 0);
  EXPECT_FALSE(bare->patch_list.has_value());
}

TEST_F(GameManifestTest, TextThatIsNoHeadObjectGivesNothing) {
  const std::string whole = Head(R"(,"time":"2024-06-01 12:30:45","zip":["resfile.zip",30000])");
  for (const std::string& text : std::vector<std::string>{
           "", "{", "[]", "[1,2]", "\"head\"", "null", "42", "not json at all",
           whole.substr(0, whole.size() / 2),  // cut off in transit
           whole + "garbage",                  // trailing bytes
           std::string(100000, '['),           // nesting meant to exhaust the parser
       }) {
    SCOPED_TRACE(text.substr(0, 60));
    EXPECT_EQ(GameManifest::SerializeManifest(text), nullptr);
  }
}

TEST_F(GameManifestTest, AFaultyDeliveryMemberIsReportedAndEndsTheReadingThere) {
  struct Row {
    const char* extra;
    std::int64_t version;
    std::optional<Patch> zip;
    bool hasPatches;
  };
  const std::vector<Row> rows = {
      // A bad or missing time: version 0 and no patches, the zip still serves.
      {R"(,"time":"yesterday","zip":["resfile.zip",5],"patch_list":[["1",1]])", 0, Patch{"resfile.zip", 5},
       false},
      {R"(,"zip":["resfile.zip",5],"patch_list":[["1",1]])", 0, Patch{"resfile.zip", 5}, false},
      {R"(,"time":"99999999999999999999","patch_list":[["1",1]])", 0, std::nullopt, false},
      // A zip entry of the wrong shape stops before the version.
      {R"(,"time":"2024","zip":[5,10],"patch_list":[["1",1]])", 0, std::nullopt, false},
      {R"(,"time":"2024","zip":["resfile.zip","big"])", 0, std::nullopt, false},
      {R"(,"time":"2024","zip":["resfile.zip",18446744073709551615])", 0, std::nullopt, false},
      // A bad patch row leaves no patch list at all, never half of one.
      {R"(,"time":"2024","patch_list":[["1",1],["2"]])", 2024, std::nullopt, false},
      {R"(,"time":"2024","patch_list":[["1",1],"2"])", 2024, std::nullopt, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.extra);
    host().ClearCalls();
    const auto head = GameManifest::SerializeManifest(Head(row.extra));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->version, row.version);
    EXPECT_EQ(head->zip, row.zip);
    EXPECT_EQ(head->patch_list.has_value(), row.hasPatches);
    ASSERT_EQ(host().CallCount("bugly_report_exception"), 1);
    EXPECT_NE(host().CallsTo("bugly_report_exception")[0].paramStr.find("[ERROR]GameManifest"),
              std::string::npos);
    EXPECT_EQ(head->manifest.reslist->size(), 2u);  // the resource list is unaffected
  }
  // Members of another type than an array are not the delivery's: ignored without a report.
  host().ClearCalls();
  const auto other =
      GameManifest::SerializeManifest(Head(R"(,"time":"2024","zip":"resfile.zip","patch_list":{})"));
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->zip.has_value());
  EXPECT_FALSE(other->patch_list.has_value());
  EXPECT_EQ(other->version, 2024);
  EXPECT_EQ(host().CallCount("bugly_report_exception"), 0);
}

TEST_F(GameManifestTest, PatchesAfterTheInstalledVersion) {
  const auto head =
      GameManifest::SerializeManifest(Head(R"(,"time":"3","patch_list":[["1",10],["2",20],["3",30]])"));
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->GetPatchListForVersion(1), (std::vector<Patch>{{"2", 20}, {"3", 30}}));
  EXPECT_EQ(head->GetPatchListForVersion(2), (std::vector<Patch>{{"3", 30}}));
  EXPECT_EQ(head->GetPatchListForVersion(3), std::vector<Patch>{});  // the last row
  EXPECT_EQ(head->GetPatchListForVersion(7), std::vector<Patch>{});  // no such row
  EXPECT_EQ(GameManifest::GetPatchSizeForList(head->GetPatchListForVersion(1)), 50);

  const auto without = GameManifest::SerializeManifest(Head(R"(,"time":"3")"));
  EXPECT_EQ(without->GetPatchListForVersion(1), std::nullopt);
  EXPECT_EQ(GameManifest::GetPatchSizeForList(std::nullopt), 0);

  // Sizes are server data: a sum past the range is held at its end instead of wrapping negative.
  const std::int64_t big = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(GameManifest::GetPatchSizeForList(std::vector<Patch>{{"a", big}, {"b", big}}), big);
}

TEST_F(GameManifestTest, IntegrityLooksInTheDownloadFolderAndThePackage) {
  const auto head = GameManifest::SerializeManifest(Head(R"(,"time":"1")"));
  ASSERT_NE(head, nullptr);
  EXPECT_FALSE(head->CheckIntegrity());
  Write(TownFolder("town_a") / "resfile" / "bundles" / "main.bundle", "m");
  EXPECT_FALSE(head->CheckIntegrity());
  // The packaged copy lies under S/"GameDatas"/<code>/<os> (Android here).
  Write(std::filesystem::path(S()) / "GameDatas" / "town_a" / "android" / "resfile" / "code" / "a.dll", "d");
  EXPECT_TRUE(head->CheckIntegrity());
  EXPECT_TRUE(head->IsForTown("town_a"));
  EXPECT_FALSE(head->IsForTown("town_b"));
  EXPECT_FALSE(head->IsForTown(""));

  const auto empty = GameManifest::SerializeManifest(R"({"name":"town_a","reslist":[],"reshash":{}})");
  EXPECT_TRUE(empty->CheckIntegrity());
  // A head that lists no files is complete (the single-file plan refuses it instead), but one whose
  // reading stopped before its list was reached shows nothing complete.
  EXPECT_TRUE(GameManifest::SerializeManifest(R"({"name":"town_a","time":"1"})")->CheckIntegrity());
  const auto unread = GameManifest::SerializeManifest(R"({"name":"town_a","game":5,"reslist":[]})");
  EXPECT_FALSE(unread->CheckIntegrity());
}

TEST_F(GameManifestTest, HostileNamesReachNoFileOutsideTheTown) {
  testing_support::LogCapture log;
  // A file that a climbing name would find, if it were ever joined.
  Write(std::filesystem::path(P()) / "GameDataV2" / "secret", "s");
  for (const std::string& head : std::vector<std::string>{
           R"({"name":"town_a","reslist":[["../secret",1]],"reshash":{}})",
           R"({"name":"town_a","reslist":[["/etc/hostname",1]],"reshash":{}})",
           R"({"name":"..","reslist":[["secret",1]],"reshash":{}})",
           R"({"name":"town_a","reslist":[["a\\..\\..\\secret",1]],"reshash":{}})",
       }) {
    SCOPED_TRACE(head);
    const auto manifest = GameManifest::SerializeManifest(head);
    ASSERT_NE(manifest, nullptr);
    EXPECT_FALSE(manifest->CheckIntegrity());
  }
  EXPECT_GT(log.Count(engine::LogType::Error), 0);
}

}  // namespace
