/*
 * Checks how the folder with the UI's page is picked from the embedded files, and how a view of a
 * folder limits lookups to what lies below it. The file lists differ only in their paths; all
 * entries share one content.
 */
#include "core/embedded_tree.hpp"

#include <gtest/gtest.h>

#include <array>

namespace quillion {
namespace {

constexpr unsigned char page[] = {'<', 'p', '>'};

EmbeddedFile file(std::string_view path) { return {path, "text/html", page}; }

TEST(ResolveAssets, PrefersUiDistWhenBothHoldAPage) {
    // The folder that should win is listed second, so taking the first match would fail.
    const std::array files = {file("cmd/vandry/ui/dist/index.html"), file("ui/dist/index.html"),
                              file("ui/dist/assets/a.js")};
    const auto assets = resolveAssets(EmbeddedTree(files));
    ASSERT_TRUE(assets);
    const EmbeddedFile* index = assets->find("index.html");
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->path, "ui/dist/index.html");
    EXPECT_NE(assets->find("assets/a.js"), nullptr);
}

TEST(ResolveAssets, PassesOverAFolderWithoutIndexHtml) {
    const std::array files = {file("ui/dist/assets/a.js"), file("cmd/vandry/ui/dist/index.html")};
    const auto assets = resolveAssets(EmbeddedTree(files));
    ASSERT_TRUE(assets);
    EXPECT_EQ(assets->find("index.html")->path, "cmd/vandry/ui/dist/index.html");
    EXPECT_EQ(assets->find("assets/a.js"), nullptr);
}

TEST(ResolveAssets, FailsWhenNeitherFolderHoldsAPage) {
    // Near misses: a parent folder, a longer folder name and the right path below another folder.
    const std::array files = {file("ui/index.html"), file("ui/dist2/index.html"),
                              file("other/ui/dist/index.html")};
    const auto assets = resolveAssets(EmbeddedTree(files));
    ASSERT_FALSE(assets);
    EXPECT_EQ(assets.error().message, "embedded UI assets not found");
    EXPECT_FALSE(resolveAssets(EmbeddedTree({})));
}

TEST(EmbeddedTree, ViewsSeeOnlyTheirOwnFolder) {
    const std::array files = {file("a/b/x.html"), file("a/bc/y.html"), file("a/b/c/z.html")};
    const EmbeddedTree tree(files);
    // "a/bb" holds nothing, and a file's own path is not a folder.
    EXPECT_FALSE(tree.subTree("a/bb"));
    EXPECT_FALSE(tree.subTree("a/b/x.html"));
    const auto b = tree.subTree("a/b/");
    ASSERT_TRUE(b);
    EXPECT_NE(b->find("x.html"), nullptr);
    EXPECT_EQ(b->find("y.html"), nullptr);
    // Names are not resolved, so ".." does not lead out of the view.
    EXPECT_EQ(b->find("../bc/y.html"), nullptr);
    EXPECT_EQ(b->find("b/x.html"), nullptr);
    const auto c = b->subTree("c");
    ASSERT_TRUE(c);
    // Lookups are relative to the view, but the entry found keeps its full path.
    EXPECT_EQ(c->find("z.html")->path, "a/b/c/z.html");
}

}  // namespace
}  // namespace quillion
