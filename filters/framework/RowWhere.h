#pragma once
// The first row of a table whose key member holds a value, or null: the
// lookup the command tables and the dialogs' control rows share.
namespace QV {

template <class Rows, class Row, class Key, class Value>
const Row* rowWhere(const Rows& rows, Key Row::*key, const Value& value)
{
    for (const Row& r : rows)
        if (r.*key == value)
            return &r;
    return nullptr;
}

} // namespace QV
