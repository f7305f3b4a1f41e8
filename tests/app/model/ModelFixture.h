#pragma once

#include "app/Classes/model/VeltObjectModel.h"

#include "platform/objectstore/ObjectContext.h"
#include "platform/objectstore/ObjectStore.h"
#include "Plinth/Clock.h"

#include "TestSupport.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <memory>

// The program's model in a store in a temporary folder, a view context on the test's
// thread, Berlin time, an American calendar (weeks from Sunday) and "now" pinned to
// Wednesday 20 March 2024, 12:00.
class ModelFixture : public ::testing::Test {
protected:
    ModelFixture() {
        Clock::setNowForTesting(at(2024, 3, 20, 12, 0));
        store = ObjectStore::open(folder.path() + QStringLiteral("/Velt3.data"), makeVeltObjectModel());
        if (store)
            view = std::make_unique<ObjectContext>(store, ObjectContext::ConcurrencyType::mainQueue);
    }
    ~ModelFixture() override {
        view.reset();
        Clock::setNowForTesting(QDateTime());
    }

    static QDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
        return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
    }

    template <class T> T* insert(const QString& name = {}) {
        auto* object = static_cast<T*>(view->insertObject(T::entityName()));
        if (!name.isNull())
            object->setValue(QStringLiteral("name"), name);
        return object;
    }

    TestSupport::TimeZoneGuard timeZone{"Europe/Berlin"};
    TestSupport::LocaleGuard locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    QTemporaryDir folder;
    std::shared_ptr<ObjectStore> store;
    std::unique_ptr<ObjectContext> view;
};
