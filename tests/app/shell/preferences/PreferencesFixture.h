#pragma once

#include "../WorldFixture.h"

#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/shell/WorldServices.h"

#include "Vellum/FormDropDownCore.h"
#include "Vellum/HeadlessFormViewFactory.h"

// A started world whose panes run headless; records the data model's preference changes.
class PreferencesFixture : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        startedWorld();
        model().addObserver(
            &receiver, [this](EventProtocol*, const QVariant&) { ++preferencesChanges; },
            DataModel::Event::preferencesChanged);
    }

    DataModel& model() const { return world->model(); }
    LocalPreferences& local() const { return world->localPreferences(); }
    PreferencesEnvironment environment() const { return WorldServices::preferences(*world); }
    Preferences& synced() const { return *Preferences::fetch(*model().coreDataCoordinator().context()); }
    static std::shared_ptr<const FormViewFactoryProtocoll> factory() {
        return HeadlessFormViewFactory::shared();
    }

    // The user picks the entry with this value text.
    static void choose(FormElementDropDown& dropDown, const QString& value) {
        auto& core = dynamic_cast<FormDropDownCore&>(dropDown);
        for (qsizetype i = 0; i < core.numberOfItems(); ++i) {
            if (core.item(i)->value() == value && !core.item(i)->isSeparator()) {
                core.choose(i);
                return;
            }
        }
        ADD_FAILURE() << "no entry " << value.toStdString();
    }
    static void choose(FormElementDropDown& dropDown, qint64 value) {
        choose(dropDown, QString::number(value));
    }
    static QStringList names(const FormElementDropDown& dropDown) {
        QStringList result;
        for (const FormItem& item : dropDown.items())
            result.append(item.isSeparator() ? QStringLiteral("—") : item.name());
        return result;
    }
    static QStringList values(const FormElementDropDown& dropDown) {
        QStringList result;
        for (const FormItem& item : dropDown.items())
            if (!item.isSeparator())
                result.append(item.value());
        return result;
    }

    QObject receiver;
    int preferencesChanges = 0;
};
