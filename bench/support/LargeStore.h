#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <memory>

class DataModel;
class ObjectContext;

// The store the budgets are measured on: 200,000 time records under 2,000 tasks of 20
// projects, spread evenly over eight years, the last three still running.
namespace LargeStore {

constexpr int kRecords = 200000;
const QDateTime kFirst(QDate(2017, 1, 1), QTime(8, 0));
const QDateTime kLast(QDate(2024, 12, 31), QTime(18, 0));

// A data model on the store of the data folder `dataHome` ($XDG_DATA_HOME/Velt3/Velt3.data),
// with its per-device settings in "defaults.ini" there and the shared settings below it
// ($XDG_CONFIG_HOME); the store is loaded.
std::unique_ptr<DataModel> openModel(const QString& dataHome);
void saveOrReport(ObjectContext* context);
// Writes the store into the data folder.
void build(const QString& dataHome);
// The data folder of one store built for the whole program on first use, with the clock
// set an hour after its last record.
QString sharedFolder();

} // namespace LargeStore
