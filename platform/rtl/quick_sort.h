#pragma once
// The run-time library's quicksort over positions l..r, for lists that sort through a
// comparison of two positions and an exchange. Its middle pivot follows the exchanged
// item, which decides where equal items end up: keep it, callers' orders depend on it.
#include <cstdint>

// compare(i, p) < 0: item i sorts before the pivot item p; exchange(i, j) swaps items.
template <class Compare, class Exchange>
void QuickSort(int32_t l, int32_t r, const Compare& compare, const Exchange& exchange)
{
    int32_t i, j;
    do {
        i = l;
        j = r;
        int32_t p = (l + r) >> 1;
        do {
            while (compare(i, p) < 0)
                ++i;
            while (compare(j, p) > 0)
                --j;
            if (i <= j) {
                exchange(i, j);
                if (p == i)
                    p = j;
                else if (p == j)
                    p = i;
                ++i;
                --j;
            }
        } while (i <= j);
        if (l < j)
            QuickSort(l, j, compare, exchange);
        l = i;
    } while (i < r);
}
