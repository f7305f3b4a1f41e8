#pragma once

#include "platform/dispatch/Operation.h"

#include <functional>

// An operation whose work is one function; a cancelled one that has not started never calls it.
class BlockOperation : public Operation {
public:
    explicit BlockOperation(std::function<void()> block) : m_block(std::move(block)) {}
    void main() override {
        if (m_block)
            m_block();
    }

private:
    std::function<void()> m_block;
};
