#pragma once

#include <QtCore/QLocale>
#include <QtCore/QStringList>

// Names of the calendar in a locale, as ICU writes them for a name that stands alone (a list
// entry, not part of a date).

// Sunday first, seven names.
QStringList standaloneWeekdayNames(const QLocale& locale = QLocale());
// January first, twelve names.
QStringList standaloneMonthNames(const QLocale& locale = QLocale());
// The number as an ordinal ("1st", "2.", "1er"); the plain number where the locale has no
// ordinal rules.
QString ordinalNumber(int number, const QLocale& locale = QLocale());
