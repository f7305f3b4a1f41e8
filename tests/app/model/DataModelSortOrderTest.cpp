#include "DataModelFixture.h"

#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTask.h"

#include "platform/objectstore/SortDescriptor.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

class DataModelSortOrderTest : public DataModelFixture {
protected:
    template <class T> T* make(const QString& name, int source = 0, ManagedObject* parent = nullptr) {
        auto* made = createNewEntity<T>(*view);
        made->setValue(QStringLiteral("name"), name);
        made->setValue(QStringLiteral("source"), source);
        if (auto* category = dynamic_cast<ProjectCategory*>(parent))
            made->setToOne(QStringLiteral("relatedCategory"), category);
        else if (auto* project = dynamic_cast<Project*>(parent))
            made->setToOne(QStringLiteral("relatedProject"), project);
        else if (parent)
            made->setToOne(QStringLiteral("relatedTask"), parent);
        return made;
    }

    void sortBy(qint64 option, qint64 direction) {
        Preferences* preferences = Preferences::fetch(*view);
        preferences->setValue(QStringLiteral("sortOption"), option);
        preferences->setValue(QStringLiteral("sortDirection"), direction);
    }

    template <class T> QStringList order() {
        QList<T*> all = fetch<T>(*view, std::nullopt, std::nullopt, std::nullopt);
        std::stable_sort(all.begin(), all.end(), [](T* a, T* b) { return a->sortIndex() < b->sortIndex(); });
        QStringList names;
        for (T* object : all)
            names.append(object->name());
        return names;
    }
};

TEST_F(DataModelSortOrderTest, AMixedLocalAndTeamOutlineIsRenumberedDepthFirst) {
    auto* a = make<ProjectCategory>(QStringLiteral("A"));
    make<ProjectCategory>(QStringLiteral("B"), 1);
    make<ProjectCategory>(QStringLiteral("C"), 1);
    make<ProjectCategory>(QStringLiteral("D"));
    auto* head = make<Project>(QStringLiteral("0 team, uncategorised"), 1);
    auto* local = make<Project>(QStringLiteral("1 local, uncategorised"));
    auto* inA = make<Project>(QStringLiteral("in A"), 1, a);
    auto* taskA = make<TimedTask>(QStringLiteral("A"), 0, local);
    auto* a1 = make<TimedSubTask>(QStringLiteral("a1"), 0, taskA);
    auto* a2 = make<TimedSubTask>(QStringLiteral("a2"), 0, taskA);
    auto* taskB = make<TimedTask>(QStringLiteral("B"), 0, local);
    sortBy(0, 0);

    model->applySortOrder();
    const struct {
        const char* name;
        qint64 index;
    } expected[] = {{"A", 2000}, {"B", 2002}, {"C", 2004}, {"D", 3000}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        ProjectCategory* category = nullptr;
        for (ProjectCategory* c : fetch<ProjectCategory>(*view, std::nullopt, std::nullopt, std::nullopt))
            category = c->name() == QLatin1String(e.name) ? c : category;
        EXPECT_EQ(category->sortIndex(), e.index);
    }
    EXPECT_EQ(head->sortIndex(), 2);
    EXPECT_EQ(local->sortIndex(), 1000);
    EXPECT_EQ(inA->sortIndex(), 1002);
    EXPECT_EQ(QList<qint64>({taskA->sortIndex(), a1->sortIndex(), a2->sortIndex(), taskB->sortIndex()}),
              QList<qint64>({2, 4, 6, 8}));

    // An unchanged order writes nothing.
    ASSERT_TRUE(view->save());
    model->applySortOrder();
    EXPECT_FALSE(view->hasChanges());
}

TEST_F(DataModelSortOrderTest, OpenObjectsComeFirstInTheChosenOrder) {
    const QStringList open{"beta", "Zeta", "Alpha"};
    for (const QString& name : open)
        make<Project>(name);
    auto* twinA = make<Project>(QStringLiteral("Twin"));
    auto* twinB = make<Project>(QStringLiteral("Twin"));
    twinA->setValue(QStringLiteral("uniqueID"), QStringLiteral("B-2"));
    twinB->setValue(QStringLiteral("uniqueID"), QStringLiteral("A-1"));
    auto* done = make<Project>(QStringLiteral("Omega"));
    done->setValue(QStringLiteral("completedDate"), at(2024, 3, 1));
    auto* doneLater = make<Project>(QStringLiteral("Kappa"));
    doneLater->setValue(QStringLiteral("completedDate"), at(2024, 3, 10));

    const struct {
        const char* name;
        qint64 option;
        qint64 direction;
        QStringList expected;
    } cases[] = {
        {"by name descending", 0, 1, {"Zeta", "Twin", "Twin", "beta", "Alpha", "Omega", "Kappa"}},
        {"an unknown option and direction: by name ascending",
         7,
         2,
         {"Alpha", "beta", "Twin", "Twin", "Zeta", "Kappa", "Omega"}},
        // Starting from the name order above; the direction does not matter.
        {"custom keeps the open order, latest completion first",
         3,
         1,
         {"Alpha", "beta", "Twin", "Twin", "Zeta", "Kappa", "Omega"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sortBy(c.option, c.direction);
        model->applySortOrder();
        EXPECT_EQ(order<Project>(), c.expected);
    }
    // Twins keep the order of their identifiers.
    EXPECT_LT(twinB->sortIndex(), twinA->sortIndex());

    // With custom, a dragged order stays.
    auto* alpha = fetch<Project>(*view, Predicate::compare(QStringLiteral("name"), Predicate::Operator::equal,
                                                           QStringLiteral("Alpha")));
    alpha->setValue(QStringLiteral("sortIndex"), 99999);
    model->applySortOrder();
    EXPECT_EQ(order<Project>(), (QStringList{"beta", "Twin", "Twin", "Zeta", "Alpha", "Kappa", "Omega"}));
}

TEST_F(DataModelSortOrderTest, CompletionDatesCompareLatestFirstWithOpenOnesAhead) {
    const QVariant early(at(2024, 1, 1));
    const QVariant late(at(2024, 2, 1));
    const struct {
        const char* name;
        QVariant first;
        QVariant second;
        int expected;
    } cases[] = {
        {"both open", QVariant(), QVariant(), 0},       {"only the first open", QVariant(), early, -1},
        {"only the second open", early, QVariant(), 1}, {"the first later", late, early, -1},
        {"the second later", early, late, 1},           {"the same day", early, early, 0},
        {"not a date", QVariant(5), early, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DataModel::compareCompletionDates(c.first, c.second), c.expected);
    }
}
