#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// The name filters of a file dialog: the files with one of `extensions`, named by `label`
// or else by the extensions themselves ("PDF files (*.pdf)"), then every file, so that a
// file of another name can still be picked. No extension (empty ones do not count): every
// file alone.
QStringList fileDialogFilters(const QStringList& extensions, const QString& label = {});
