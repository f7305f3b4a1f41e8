// The list screens' table with 100,000 rows in a shown window: the first display of the
// list (budget: under 100 ms), and a new list that differs from the shown one in 10 rows
// (budget: under 50 ms); and, for comparison, the animated change of a 500-row list.

#include "app/Classes/controls/CustomTableViewView.h"

#include <benchmark/benchmark.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

namespace {

constexpr int kRows = 100'000;

// Rows of two heights whose views are labels, reused as a list screen's are.
class LabelRows : public QObject, public CustomTableViewViewDataDelegate {
public:
    explicit LabelRows(CustomTableViewView& table) : m_table(table) {}

    bool canSelect(int) override { return true; }
    QWidget* view(int row) override {
        auto* label = qobject_cast<QLabel*>(m_table.makeView(QStringLiteral("Row")));
        if (!label) {
            label = new QLabel;
            label->setObjectName(QStringLiteral("Row"));
        }
        label->setText(m_table.dataList().value(row).toString());
        return label;
    }
    double height(int row) override { return row % 10 == 0 ? 24 : 44; }
    bool canDrag(int) override { return false; }
    void moveRows(const QList<int>&, int) override {}
    void didSelect(QWidget*, int) override {}
    void didDeselect(QWidget*, int) override {}
    void selectionDidChange(const QList<int>&) override {}
    QAction* leadingAction(int) override { return nullptr; }
    QAction* trailingAction(int) override { return nullptr; }
    void tableViewDidScroll() override {}

private:
    CustomTableViewView& m_table;
};

QList<QVariant> numbers(int count, int changedEvery = 0) {
    QList<QVariant> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list << (changedEvery > 0 && i % changedEvery == 0 ? -i - 1 : i);
    return list;
}

struct ShownTable {
    ShownTable() : rows(table) {
        table.setDelegate(&rows);
        table.resize(800, 700);
        table.show();
        QApplication::processEvents();
    }
    CustomTableViewView table;
    LabelRows rows;
};

void BM_FirstDisplayOf100000Rows(benchmark::State& state) {
    const QList<QVariant> list = numbers(kRows);
    for (auto _ : state) {
        state.PauseTiming();
        auto shown = std::make_unique<ShownTable>();
        state.ResumeTiming();
        shown->table.setDataList(list);
        shown->table.repaint();
        state.PauseTiming();
        shown.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstDisplayOf100000Rows)->Unit(benchmark::kMillisecond);

void BM_NewListOf100000RowsDifferingIn10(benchmark::State& state) {
    ShownTable shown;
    const QList<QVariant> first = numbers(kRows);
    const QList<QVariant> second = numbers(kRows, kRows / 10);
    shown.table.setDataList(first);
    shown.table.selectRow(5, false);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        shown.table.setDataList(flip ? second : first);
        shown.table.repaint();
    }
}
BENCHMARK(BM_NewListOf100000RowsDifferingIn10)->Unit(benchmark::kMillisecond);

void BM_AnimatedChangeOf500RowsDifferingIn10(benchmark::State& state) {
    ShownTable shown;
    const QList<QVariant> first = numbers(500);
    const QList<QVariant> second = numbers(500, 50);
    shown.table.setDataList(first);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        shown.table.setDataList(flip ? second : first);
        shown.table.removeAllAnimations();
    }
}
BENCHMARK(BM_AnimatedChangeOf500RowsDifferingIn10)->Unit(benchmark::kMillisecond);

} // namespace
