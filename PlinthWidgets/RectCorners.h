#pragma once

#include <QtCore/QtGlobal>

#include <initializer_list>

// A set of the four corners of a rectangle.
struct RectCorners {
    qint64 rawValue = 0;

    static constexpr qint64 topLeft = 1;
    static constexpr qint64 bottomLeft = 2;
    static constexpr qint64 topRight = 4;
    static constexpr qint64 bottomRight = 8;
    static constexpr qint64 allCorners = topLeft | bottomLeft | topRight | bottomRight;

    constexpr RectCorners() = default;
    constexpr explicit RectCorners(qint64 raw) : rawValue(raw) {}
    // The union of the listed members.
    constexpr RectCorners(std::initializer_list<qint64> members) {
        for (const qint64 member : members)
            rawValue |= member;
    }

    constexpr bool isEmpty() const { return rawValue == 0; }
    constexpr bool contains(qint64 member) const { return (rawValue & member) == member; }
    constexpr bool isSubset(RectCorners other) const { return (rawValue & ~other.rawValue) == 0; }
    constexpr bool isSuperset(RectCorners other) const { return other.isSubset(*this); }
    constexpr bool isDisjoint(RectCorners other) const { return (rawValue & other.rawValue) == 0; }
    constexpr RectCorners operator|(RectCorners other) const {
        return RectCorners(rawValue | other.rawValue);
    }
    constexpr RectCorners operator&(RectCorners other) const {
        return RectCorners(rawValue & other.rawValue);
    }
    constexpr RectCorners operator^(RectCorners other) const {
        return RectCorners(rawValue ^ other.rawValue);
    }
    constexpr RectCorners subtracting(RectCorners other) const {
        return RectCorners(rawValue & ~other.rawValue);
    }
    constexpr void insert(qint64 member) { rawValue |= member; }
    constexpr void remove(qint64 member) { rawValue &= ~member; }
    constexpr bool operator==(const RectCorners&) const = default;

    // Top and bottom exchanged; bits that name no corner are dropped.
    constexpr RectCorners flipped() const {
        RectCorners result;
        if (contains(topLeft))
            result.insert(bottomLeft);
        if (contains(bottomLeft))
            result.insert(topLeft);
        if (contains(topRight))
            result.insert(bottomRight);
        if (contains(bottomRight))
            result.insert(topRight);
        return result;
    }
};
