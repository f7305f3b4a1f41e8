#pragma once

#include <QtCore/QList>
#include <QtCore/QStringList>

#include <optional>

class AData;
class DataModel;
class QMimeData;

// The projects screen's share of the clipboard: copied categories, projects and tasks are
// written as their identifiers (for paste), their names (for other programs) and the
// billable items of their records as they are at the copy (for the invoicing application);
// paste reads the identifiers back.
class ProjectsClipboard {
public:
    static constexpr const char* identifiersType = "example.quendle.Velt2.Project.uniqueID";
    // A larger identifier text is refused: no copy of ours comes near it.
    static constexpr qsizetype maximumIdentifiersSize = 1024 * 1024;

    explicit ProjectsClipboard(DataModel& model);
    ~ProjectsClipboard();

    // The clipboard's content for the objects, in their order; the caller owns it.
    QMimeData* mimeData(const QList<AData*>& objects) const;
    // Whether the content holds a text of the identifier type, empty or not.
    static bool holdsIdentifiers(const QMimeData* content);
    // The identifiers of the content, with empty, overlong and control-character ones left
    // out; none without the identifier type or for a text above the maximum size.
    static std::optional<QStringList> identifiers(const QMimeData* content);
    // The outline objects of the content that exist, in the content's order, each once; none
    // when the content holds no identifiers that may be read.
    std::optional<QList<AData*>> pastedObjects(const QMimeData* content) const;

private:
    DataModel& m_model;
};
