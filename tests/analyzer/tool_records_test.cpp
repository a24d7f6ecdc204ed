/*
 * Checks the plain records that describe a data file to be generated: their defaults, the paths
 * and force field names they derive, and the text they print. Most tests only build a record and
 * compare its results. The force field test also works on a real folder and on the shared
 * Settings, which it has to restore.
 */
#include "analyzer/tool_records.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analyzer/settings.h"

namespace {

namespace fs = std::filesystem;
using analyzer::AtomItem;
using analyzer::GenerateDataArgs;
using analyzer::GenerateDataContentType;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(GenerateDataArgsTest, DefaultsAreClassICvffNoShiftAndIgnoreErrors) {
  const GenerateDataArgs args;
  EXPECT_EQ(args.class_type, "I");
  EXPECT_EQ(args.force_filed, "cvff");
  EXPECT_THAT(args.shift, ElementsAre(0.0f, 0.0f, 0.0f));
  EXPECT_TRUE(args.ignore_error);
  EXPECT_THAT(GenerateDataArgs::getSupportedClassTypes(), ElementsAre("I", "II", "O"));
}

TEST(GenerateDataArgsTest, InitializeDerivesTheIntermediatePathsFromTheOutputPath) {
  struct Case {
    std::string output, intermediate, imageFlag;
  };
  // Only the last extension is dropped before the endings are added, so "/a/b.c.data" keeps ".c",
  // and a path without an extension is used whole. The flag file gets "image.flag" with no
  // separator.
  for (const Case& c : {Case{"/work/mol.data", "/work/mol_struct2data.data", "/work/molimage.flag"},
                        Case{"mol.data", "mol_struct2data.data", "molimage.flag"},
                        Case{"/a/b.c.data", "/a/b.c_struct2data.data", "/a/b.cimage.flag"},
                        Case{"/a/b", "/a/b_struct2data.data", "/a/bimage.flag"}}) {
    GenerateDataArgs args;
    args.input_fpath = "/work/mol";
    args.output_fpath = c.output;
    ASSERT_TRUE(args.initialize()) << c.output;
    EXPECT_EQ(args.intermediate_fpath, c.intermediate);
    EXPECT_EQ(args.image_flag_fpath, c.imageFlag);
  }
}

TEST(GenerateDataArgsTest, InitializeWithoutInputOrOutputChangesNothing) {
  for (const auto& [input, output] :
       {std::pair<std::string, std::string>{"", "/w/mol.data"}, {"/w/mol", ""}}) {
    GenerateDataArgs args;
    args.input_fpath = input;
    args.output_fpath = output;
    // These marker values would reveal a path overwritten before the check for empty input or
    // output.
    args.intermediate_fpath = "earlier";
    args.image_flag_fpath = "earlier flag";
    EXPECT_FALSE(args.initialize());
    EXPECT_EQ(args.intermediate_fpath, "earlier");
    EXPECT_EQ(args.image_flag_fpath, "earlier flag");
  }
}

TEST(GenerateDataArgsTest, ForceFieldsAreTheSortedFrcStemsOfTheFolder) {
  const fs::path root = fs::temp_directory_path() / "nivarel_tool_records_root";
  // The folder name is fixed, so leftovers of an interrupted run have to go first; otherwise the
  // "no folder" check would find them.
  fs::remove_all(root);
  auto& paths = analyzer::Settings::instance()->paths;
  // The root path is shared by the whole process and is set back on the last line. The checks in
  // between are EXPECT, not ASSERT, so that a failure still reaches that line.
  const std::string earlier = paths.rootPath;

  paths.rootPath = root.string();
  EXPECT_THAT(GenerateDataArgs::getSupportedForceFileds(), IsEmpty()) << "no folder";

  // A folder whose name ends in .frc is listed like a file: only the name counts.
  fs::create_directories(root / "frc_files" / "folder.frc");
  // ".frc" is left out because std::filesystem treats a name with just a leading dot as a stem
  // without extension, and "cff91.frc.bak" because its extension is ".bak". Creating pcff before
  // cvff makes the sorting matter.
  for (const char* name : {"pcff.frc", "cvff.frc", "readme.txt", ".frc", "cff91.frc.bak"}) {
    std::ofstream(root / "frc_files" / name) << "x";
  }
  EXPECT_THAT(GenerateDataArgs::getSupportedForceFileds(), ElementsAre("cvff", "folder", "pcff"));

  GenerateDataArgs args;
  args.force_filed = "pcff";
  EXPECT_EQ(args.getForceFiledFilesPath(), (root / "frc_files" / "pcff.frc").string());

  fs::remove_all(root);
  // A root that is a regular file must give an empty list rather than an exception.
  std::ofstream(root) << "not a folder";
  EXPECT_THAT(GenerateDataArgs::getSupportedForceFileds(), IsEmpty()) << "the root is a file";
  fs::remove(root);
  paths.rootPath = earlier;
}

// A part missing from the map counts as disabled, just like one mapped to false, so an empty map
// enables nothing.
TEST(CheckEnableTest, OnlyAPartMappedToTrueIsEnabled) {
  analyzer::GenerateFormattedTextArgs args;
  EXPECT_EQ(args.style, analyzer::GenerateAtomStyle::Full);
  for (int type = 0; type < 12; ++type)
    EXPECT_FALSE(analyzer::checkEnable(args, GenerateDataContentType(type)));
  args.enables = {{GenerateDataContentType::Atoms, true}, {GenerateDataContentType::Bonds, false}};
  EXPECT_TRUE(analyzer::checkEnable(args, GenerateDataContentType::Atoms));
  EXPECT_FALSE(analyzer::checkEnable(args, GenerateDataContentType::Bonds));
  EXPECT_FALSE(analyzer::checkEnable(args, GenerateDataContentType::Box));
}

// After five spaces the layout fits an id left-aligned in 3 columns and a mass right-aligned in 12
// with six decimals; with " # c" that makes 5 + 3 + 12 + 4 = 24 characters. A longer id such as
// 12345 pushes the mass to the right instead of being cut. When the fourth value is set, it goes
// in front and the type follows in brackets.
TEST(AtomItemTest, StrIsTheMassesLineOfTheType) {
  EXPECT_EQ((AtomItem{1, 12.01115, "c", ""}).str(), "     1     12.011150 # c");
  EXPECT_EQ((AtomItem{1, 12.01115, "c", ""}).str().size(), 24u);
  EXPECT_EQ((AtomItem{1, 12.01115, "c", "C"}).str(), "     1     12.011150 # C(c)");
  EXPECT_EQ((AtomItem{12, 1.008, "h", ""}).str(), "     12     1.008000 # h");
  EXPECT_EQ((AtomItem{12345, 1.008, "h", ""}).str(), "     12345    1.008000 # h");
}

// Merged items come first, each on its own line under the id and indented by four more spaces; an
// atom item follows its id on the same line. Line feeds only separate lines, so an empty mapper
// gives an empty string.
TEST(AtomItemsMapperTest, StrListsBothMapsWithoutAFinalLineFeed) {
  analyzer::AtomItemsMapper mapper;
  EXPECT_EQ(mapper.str(), "");
  const AtomItem c{1, 12.0, "c", ""};
  const AtomItem c2{2, 12.0, "c'", ""};
  mapper.merged_items = {{1, {c, c2}}};
  mapper.atom_items = {{1, AtomItem{1, 12.0, "c", "C"}}};
  EXPECT_EQ(mapper.str(),
            "id-1:\n"
            "         1     12.000000 # c\n"
            "         2     12.000000 # c'\n"
            "id-1:     1     12.000000 # C(c)");
}

TEST(GenerateDataContentsTest, DefaultRecordIsEmptyAndNamesAreFixed) {
  const analyzer::GenerateDataContents contents;
  for (const auto& line : contents.text.header_lines) EXPECT_EQ(line, "");
  for (const auto& lines : contents.text.section_lines) EXPECT_THAT(lines, IsEmpty());
  EXPECT_THAT(contents.text.mapper.merged_items, IsEmpty());
  EXPECT_EQ(contents.text.str(), "Not-Implementation");
  EXPECT_THAT(analyzer::GenerateDataContents::NAMES,
              ElementsAre("Pairs", "Bonds", "Angles", "Dihedrals", "Impropers"));
}

}  // namespace
