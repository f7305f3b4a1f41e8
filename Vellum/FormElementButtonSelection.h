#pragma once

#include "Vellum/FormElement.h"

#include <QtCore/QList>
#include <QtCore/QSet>

// A row of toggle buttons of which one, or several, are selected.
class FormElementButtonSelection : public virtual FormElement {
public:
    struct Button {
        qint64 tag = 0;
        QString title;
        bool operator==(const Button& other) const = default;
    };

    virtual QList<Button> buttons() const = 0;
    // New buttons show unselected until the selection changes next.
    virtual void setButtons(const QList<Button>& buttons) = 0;
    // −1 shows every button selected.
    virtual qint64 selectedTag() const = 0;
    virtual void setSelectedTag(qint64 tag) = 0;
    virtual QSet<qint64> selectedTags() const = 0;
    virtual void setSelectedTags(const QSet<qint64>& tags) = 0;
    virtual bool allowMultipleSelection() const = 0;
    virtual void setAllowMultipleSelection(bool allow) = 0;
};
