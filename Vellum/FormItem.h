#pragma once

#include "Plinth/RGBColor.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

// One entry of a drop-down or selection list. Items compare by value and name; two
// separators compare by identity, so that several separators in one list stay apart.
class FormItem {
public:
    // An icon shown before the entry's text: an image of the application's own, or a
    // symbol of the desktop's icon theme.
    struct ImageType {
        enum class Source { library, system };
        Source source;
        QString name;
        bool operator==(const ImageType& other) const = default;
    };

    FormItem(QString name, QString value, bool isEnabled = true, int indentationLevel = 0,
             std::optional<RGBColor> color = {}, std::optional<ImageType> image = {});
    // An item whose value is the decimal text of `intValue` (15 gives "15", -1 gives "-1").
    static FormItem withIntValue(QString name, qint64 intValue, bool isEnabled = true,
                                 int indentationLevel = 0, std::optional<RGBColor> color = {},
                                 std::optional<ImageType> image = {});
    static FormItem separator();

    QUuid id() const { return m_id; }
    QString name() const { return m_name; }
    QString value() const { return m_value; }
    bool isEnabled() const { return m_isEnabled; }
    int indentationLevel() const { return m_indentationLevel; }
    std::optional<RGBColor> color() const { return m_color; }
    std::optional<ImageType> image() const { return m_image; }
    void setImage(std::optional<ImageType> image) { m_image = std::move(image); }

    // Disabled, with empty value and name.
    bool isSeparator() const;

    bool operator==(const FormItem& other) const;

private:
    QUuid m_id;
    QString m_name;
    QString m_value;
    bool m_isEnabled;
    int m_indentationLevel;
    std::optional<RGBColor> m_color;
    std::optional<ImageType> m_image;
};
