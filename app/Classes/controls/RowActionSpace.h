#pragma once

// A row view that hands the end of its row to the table's row action button while the button
// shows over it, so that none of its own content shows half under the button.
class RowActionSpace {
public:
    virtual void setRowActionShown(bool shown) = 0;

protected:
    ~RowActionSpace() = default;
};
