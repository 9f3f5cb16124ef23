#pragma once
// Checked arithmetic for the game's fixed-width variables. A step whose
// result would leave the variable's width is skipped: the variable keeps its
// value and the caller goes on, exactly like every other failed statement.
#include <cstdint>
#include <limits>
#include <type_traits>

namespace tk {

// Flags are 16-bit values where True is -1 and False is 0.
constexpr int16_t True = -1;
constexpr int16_t False = 0;

template <class T>
constexpr bool fits(long long v)
{
    return v >= static_cast<long long>(std::numeric_limits<T>::min())
        && v <= static_cast<long long>(std::numeric_limits<T>::max());
}

// var = value, skipped when value does not fit. Returns whether it was done.
template <class T, class V>
bool assign(T& var, V value)
{
    static_assert(std::is_integral_v<T> && std::is_integral_v<V>);
    if (!fits<T>(static_cast<long long>(value)))
        return false;
    var = static_cast<T>(value);
    return true;
}

// var += delta, skipped when the sum leaves the width of var.
template <class T, class V>
bool add(T& var, V delta)
{
    return assign(var, static_cast<long long>(var) + static_cast<long long>(delta));
}

// var -= delta, skipped when the difference leaves the width of var.
template <class T, class V>
bool sub(T& var, V delta)
{
    return assign(var, static_cast<long long>(var) - static_cast<long long>(delta));
}

// var *= factor, skipped when the product leaves the width of var.
template <class T, class V>
bool mul(T& var, V factor)
{
    return assign(var, static_cast<long long>(var) * static_cast<long long>(factor));
}

} // namespace tk
