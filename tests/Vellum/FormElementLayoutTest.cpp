#include "Vellum/FormElementLayout.h"

#include <gtest/gtest.h>

#include <ostream>

void PrintTo(const QRectF& r, std::ostream* os) {
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}

using Item = FormElementLayout::Item;
using Kind = FormLayoutKind;

namespace {

// An element 22 high with its text baseline at 15, labelled with a 17 high label (baseline 13).
Item item(Kind kind = Kind::input, bool labelled = true, std::optional<double> detailWidth = std::nullopt) {
    Item i;
    i.kind = kind;
    i.labelIsEmpty = !labelled;
    i.label = {60, 17, 13};
    i.view = {120, 22, 15};
    if (detailWidth)
        i.detail = FormElementLayout::SizeHint{*detailWidth, 16, 12};
    return i;
}

struct Expect {
    QRectF view;
    std::optional<QRectF> label;
    std::optional<QRectF> detail = std::nullopt;
};

struct Case {
    const char* sentence;
    QList<Item> items;
    double ratio;
    QList<Expect> expected;
    double height;
};

void check(const Case& c, const FormElementLayout::Result& result) {
    ASSERT_EQ(result.placements.size(), c.expected.size()) << c.sentence;
    for (qsizetype i = 0; i < c.expected.size(); ++i) {
        const auto& placed = result.placements[i];
        const auto& expected = c.expected[i];
        EXPECT_EQ(placed.view, expected.view) << c.sentence << ", view " << i;
        EXPECT_EQ(placed.label, expected.label) << c.sentence << ", label " << i;
        EXPECT_EQ(placed.detail, expected.detail) << c.sentence << ", detail " << i;
    }
    EXPECT_EQ(result.height, c.height) << c.sentence;
}

} // namespace

TEST(FormElementLayout, leftHeaders) {
    const Case cases[] = {
        {"ratio 0.7 in 500: the input is 350 wide, 20 from the right; its label runs from 20 to 10 left of "
         "it",
         {item()},
         0.7,
         {{QRectF(130, 8, 350, 22), QRectF(20, 10, 100, 17)}},
         50},
        {"a detail control 16 wide takes 26 from the input and sits 20 from the right, centred on it",
         {item(Kind::input, true, 16)},
         0.7,
         {{QRectF(130, 8, 324, 22), QRectF(20, 10, 100, 17), QRectF(464, 11, 16, 16)}},
         50},
        {"ratio 1.0: labels hidden, every element from 20 to 20",
         {item(), item(Kind::checkBox)},
         1.0,
         {{QRectF(20, 8, 460, 22), std::nullopt}, {QRectF(20, 38, 460, 22), std::nullopt}},
         80},
        {"a title first sits 16 from the top at full width; a state view spans too, whatever the ratio",
         {item(Kind::title), item(Kind::stateView)},
         0.5,
         {{QRectF(20, 16, 460, 22), std::nullopt}, {QRectF(20, 46, 460, 22), std::nullopt}},
         88},
        {"a separator runs from 10 to 10 without label; the next element is 8 below",
         {item(Kind::separator), item()},
         0.7,
         {{QRectF(10, 8, 480, 22), std::nullopt}, {QRectF(130, 38, 350, 22), QRectF(20, 40, 100, 17)}},
         80},
        {"a full-width element with a detail control ends 10 left of it",
         {item(Kind::title, true, 16)},
         0.7,
         {{QRectF(20, 16, 434, 22), std::nullopt, QRectF(464, 19, 16, 16)}},
         58},
        {"no elements: no bottom", {}, 0.7, {}, 0},
    };
    for (const Case& c : cases)
        check(c, FormElementLayout::leftHeaders(c.items, 500, c.ratio));
}

TEST(FormElementLayout, leftHeadersInAScrollViewFillItsHeightAtLeast) {
    EXPECT_EQ(FormElementLayout::leftHeaders({item()}, 500, 0.7, 300).height, 300);
    EXPECT_EQ(FormElementLayout::leftHeaders({}, 500, 0.7, 300).height, 300);
    EXPECT_EQ(FormElementLayout::leftHeaders({item(), item(), item()}, 500, 0.7, 40).height, 110);
}

TEST(FormElementLayout, wrappingViewsTakeTheHeightTheirWidthGives) {
    Item text = item();
    text.heightForWidth = [](double width) { return width < 400 ? 44.0 : 22.0; };
    EXPECT_EQ(FormElementLayout::leftHeaders({text}, 500, 0.7).placements[0].view.height(), 44);
    EXPECT_EQ(FormElementLayout::leftHeaders({text}, 500, 1.0).placements[0].view.height(), 22);
}

TEST(FormElementLayout, topHeaders) {
    const Case cases[] = {
        {"title and subtitle, separator, labelled input: 16 from the top, then 4, 4, label 8, input 4",
         {item(Kind::title), item(Kind::title), item(Kind::separator), item()},
         0,
         {{QRectF(20, 16, 460, 22), std::nullopt},
          {QRectF(20, 42, 460, 22), std::nullopt},
          {QRectF(10, 68, 480, 22), std::nullopt},
          {QRectF(20, 119, 460, 22), QRectF(20, 98, 460, 17)}},
         161},
        {"an unlabelled element sits 16 below the element before it",
         {item(), item(Kind::input, false)},
         0,
         {{QRectF(20, 29, 460, 22), QRectF(20, 8, 460, 17)}, {QRectF(20, 67, 460, 22), std::nullopt}},
         109},
        {"an unlabelled element sits 8 after a separator or a check box",
         {item(Kind::separator), item(Kind::input, false), item(Kind::checkBox, false),
          item(Kind::input, false)},
         0,
         {{QRectF(10, 8, 480, 22), std::nullopt},
          {QRectF(20, 38, 460, 22), std::nullopt},
          {QRectF(20, 76, 460, 22), std::nullopt},
          {QRectF(20, 106, 460, 22), std::nullopt}},
         148},
        {"two radio buttons without labels sit 8 apart",
         {item(Kind::radioButton, false), item(Kind::radioButton, false)},
         0,
         {{QRectF(20, 8, 460, 22), std::nullopt}, {QRectF(20, 38, 460, 22), std::nullopt}},
         80},
        {"a label sits 16 below an element and 8 below a separator, which itself sits 16 below",
         {item(), item(Kind::separator), item()},
         0,
         {{QRectF(20, 29, 460, 22), QRectF(20, 8, 460, 17)},
          {QRectF(10, 67, 480, 22), std::nullopt},
          {QRectF(20, 118, 460, 22), QRectF(20, 97, 460, 17)}},
         160},
        {"a title sits 16 below an element; an element with a detail control ends 10 left of it",
         {item(Kind::input, false, 16), item(Kind::title)},
         0,
         {{QRectF(20, 8, 434, 22), std::nullopt, QRectF(464, 11, 16, 16)},
          {QRectF(20, 46, 460, 22), std::nullopt}},
         88},
        {"no elements: no bottom", {}, 0, {}, 0},
    };
    for (const Case& c : cases)
        check(c, FormElementLayout::topHeaders(c.items, 500));
}

TEST(FormElementLayout, stickyHeaderPlacesTheButtonsRightOfTheTitle) {
    FormElementLayout::HeaderItems header;
    header.title = {200, 24, 17};
    header.subtitle = FormElementLayout::SizeHint{150, 16, 12};
    header.separator = {10, 15, 0};
    header.defaultButton = FormElementLayout::SizeHint{80, 32, 20};
    header.cancelButton = FormElementLayout::SizeHint{70, 28, 18};

    const auto sticky = FormElementLayout::stickyHeader(header, 500);
    ASSERT_TRUE(sticky.header);
    EXPECT_EQ(sticky.header->defaultButton, QRectF(400, 12, 80, 32));
    EXPECT_EQ(sticky.header->cancelButton, QRectF(320, 14, 70, 28));
    EXPECT_EQ(sticky.header->title, QRectF(20, 16, 290, 24));
    EXPECT_EQ(sticky.header->subtitle, QRectF(20, 40, 150, 16));
    EXPECT_EQ(sticky.header->separator, QRectF(10, 64, 480, 15));
    EXPECT_EQ(sticky.scrollTop, 79);

    header.cancelButton.reset();
    const auto withoutButtons = FormElementLayout::stickyHeader(header, 500);
    EXPECT_EQ(withoutButtons.header->defaultButton, std::nullopt);
    EXPECT_EQ(withoutButtons.header->title, QRectF(20, 16, 200, 24));

    const auto untitled = FormElementLayout::stickyHeader(std::nullopt, 500);
    EXPECT_FALSE(untitled.header);
    EXPECT_EQ(untitled.scrollTop, 8);
}
