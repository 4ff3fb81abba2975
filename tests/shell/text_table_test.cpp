// The interface text table and the start-up label texts.

#include "shell/text_table.h"

#include <gtest/gtest.h>

#include "shell/label_text.h"

namespace tavrel {
namespace {

class TextTableTest : public testing::Test {
protected:
    // Each test gets its own freshly filled table, so keys added by a lookup in one test cannot
    // upset the sizes counted in another.
    void SetUp() override { LoadDefaultTexts(table_); }
    TextTable table_;
};

TEST_F(TextTableTest, HoldsTheNineteenFrenchDefaults) {
    // Two of the texts below are split after \xA9 because a hex escape takes in every hex digit
    // that follows: the "d" of "duire" or "der" would otherwise become part of it.
    struct Row {
        const char* key;
        const char* text;
    };
    // Accented letters spelled as UTF-8 bytes, independent of the source encoding.
    const Row rows[] = {
        {"button_close", "Fermer"},
        {"button_maximize", "Agrandir"},
        {"button_restore", "Restorer"},
        {"button_minimize",
         "R\xC3\xA9"
         "duire"},
        {"button_center_view", "Centrer"},
        {"button_open", "Ouvrir"},
        {"button_save", "Enregistrer"},
        {"button_process",
         "Proc\xC3\xA9"
         "der"},
        {"button_stop", "Annuler"},
        {"button_settings", "Configurer l'outil"},
        {"requester_open", "Ouvrir une image"},
        {"requester_save", "Enregistrer l'image"},
        {"info_image_filename", "Image"},
        {"info_image_dimensions", "Dimensions"},
        {"info_app_zoom", "Zoom"},
        {"info_app_tools", "Outils"},
        {"tool_name", "Nom"},
        {"tool_version", "Version"},
        {"tool_author", "Auteur"},
    };
    EXPECT_EQ(table_.size(), 19U);
    for (const Row& row : rows) {
        EXPECT_EQ(table_.LookupText(row.key), row.text) << row.key;
    }
    // A lookup adds a key it does not find, so an unchanged size shows that all the rows were
    // already there.
    EXPECT_EQ(table_.size(), 19U);
}

// The first lookup of an absent key stores it with an empty text, taking the table from 19 to 20;
// the second finds that entry and adds nothing. The similar lower-case key keeps its text.
TEST_F(TextTableTest, AbsentKeyGivesEmptyTextAndIsAdded) {
    EXPECT_EQ(table_.LookupText("Button_Close"), "");  // keys are case-sensitive
    EXPECT_EQ(table_.size(), 20U);
    EXPECT_TRUE(table_.contains("Button_Close"));
    EXPECT_EQ(table_.LookupText("Button_Close"), "");
    EXPECT_EQ(table_.size(), 20U);
    EXPECT_EQ(table_.LookupText("button_close"), "Fermer");
}

// Each label is the caption found in the table followed directly by the suffix, which brings its
// own spaces and colon: "Zoom" and kStartZoom give "Zoom : 100%".
TEST_F(TextTableTest, StartUpLabelTexts) {
    EXPECT_EQ(ComposeLabel(table_, "info_image_filename", kLabelSeparator), "Image : ");
    EXPECT_EQ(ComposeLabel(table_, "info_image_dimensions", kLabelSeparator), "Dimensions : ");
    EXPECT_EQ(ComposeLabel(table_, "info_app_zoom", kStartZoom), "Zoom : 100%");
    EXPECT_EQ(ComposeLabel(table_, "info_app_tools", kLabelSeparator), "Outils : ");
    EXPECT_EQ(ComposeLabel(table_, "tool_name", kUnknownValue), "Nom : ...");
    EXPECT_EQ(ComposeLabel(table_, "tool_version", kUnknownValue), "Version : ...");
    EXPECT_EQ(ComposeLabel(table_, "tool_author", kUnknownValue), "Auteur : ...");
    // A missing caption leaves only the suffix.
    EXPECT_EQ(ComposeLabel(table_, "no_such_key", kLabelSeparator), " : ");
}

// Storing under a key already present overwrites its text, so the table keeps one entry per key
// and the last text wins.
TEST(TextTable, StoreReplaces) {
    TextTable table;
    table.Store("k", "a");
    table.Store("k", "b");
    EXPECT_EQ(table.size(), 1U);
    EXPECT_EQ(table.LookupText("k"), "b");
}

}  // namespace
}  // namespace tavrel
