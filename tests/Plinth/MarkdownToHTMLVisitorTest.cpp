#include "Plinth/MarkdownToHTMLVisitor.h"

#include <gtest/gtest.h>

namespace {

struct HTMLCase {
    const char* name;
    const char* markdown;
    const char* html;
};

void PrintTo(const HTMLCase& c, std::ostream* os) {
    *os << c.name;
}

class MarkdownToHTML : public ::testing::TestWithParam<HTMLCase> {};

TEST_P(MarkdownToHTML, writesTheFixedTagsOfEachNodeKind) {
    const HTMLCase& c = GetParam();
    EXPECT_EQ(MarkdownToHTMLVisitor::html(QString::fromUtf8(c.markdown)).toStdString(), c.html);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarkdownToHTML,
    ::testing::Values(
        HTMLCase{"EmptyDocumentIsEmpty", "", ""},
        HTMLCase{"Headings", "# Title\n\n### Small", "<h1>Title</h1><h3>Small</h3>"},
        HTMLCase{"SoftBreakBecomesHardBreak", "first line\nsecond line", "<p>first line<br/>second line</p>"},
        HTMLCase{"HardBreak", "first  \nsecond", "<p>first<br/>second</p>"},
        HTMLCase{"FencedCodeIgnoresInfoAndHasNoPre", "```swift\nlet a = 1\n```", "<code>let a = 1\n</code>"},
        HTMLCase{"InlineCodeEmphasisStrong", "`x` *a* **b**",
                 "<p><code>x</code> <em>a</em> <strong>b</strong></p>"},
        HTMLCase{"OrderedListAlwaysWritesParagraphsAndNoStart", "3. one\n4. two",
                 "<ol><li><p>one</p></li><li><p>two</p></li></ol>"},
        HTMLCase{"TaskListLeavesTheCheckedStateOut", "- [x] done\n- [ ] open",
                 "<ul><li><p>done</p></li><li><p>open</p></li></ul>"},
        HTMLCase{"Strikethrough", "~~gone~~ here", "<p><del>gone</del> here</p>"},
        HTMLCase{"LinkCopiesTheDestinationAndDropsTheTitle", "[site](http://a.test/?q=1&r=2 \"T\")",
                 "<p><a href=\"http://a.test/?q=1&r=2\">site</a></p>"},
        HTMLCase{"LinkWithoutDestination", "[here]()", "<p><a href=\"#\">here</a></p>"},
        HTMLCase{"ImageWritesOnlyItsSource", "![a cat](cat.png \"Cat\")", "<p><img src=\"cat.png\"></p>"},
        HTMLCase{"NothingIsEscaped", "a &lt; b &amp; \"c\"", "<p>a < b & \"c\"</p>"},
        HTMLCase{"RawHTMLPassesThrough", "<div>x</div>\n\nan <b>inline</b> tag",
                 "<div>x</div>\n<p>an <b>inline</b> tag</p>"},
        HTMLCase{"ThematicBreakIsNothing", "a\n\n---\n\nb", "<p>a</p><p>b</p>"},
        HTMLCase{"BlockQuote", "> quoted", "<blockquote><p>quoted</p></blockquote>"},
        HTMLCase{"AlignedTable", "| L | C | R |\n|:--|:-:|--:|\n| 1 | 2 | 3 |",
                 "<table><thead><tr><td style=\"text-align: left\">L</td>"
                 "<td style=\"text-align: center\">C</td>"
                 "<td style=\"text-align: right; white-space: nowrap;\">R</td></tr></thead>"
                 "<tbody><tr><td style=\"text-align: left\">1</td>"
                 "<td style=\"text-align: center\">2</td>"
                 "<td style=\"text-align: right; white-space: nowrap;\">3</td></tr></tbody></table>"},
        HTMLCase{"UnalignedTableWithHeaderOnlyHasEmptyBody", "| a | b |\n|---|---|",
                 "<table><thead><tr><td style=\"\">a</td><td style=\"\">b</td></tr></thead>"
                 "<tbody></tbody></table>"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
