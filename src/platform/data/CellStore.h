#pragma once

// The cells of a result, row after row, in blocks: growing allocates a new block and never moves
// the cells already read, so reading n rows costs n cell constructions and no more memory than the
// rows need (internal to the data layer). The first block is small, for the many results of a row
// or two; the others hold 2,048 cells.

#include "platform/vb/Variant.h"

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace zentrak {

class CellStore
{
public:
    CellStore() = default;
    CellStore(CellStore &&o) noexcept
        : m_blocks(std::move(o.m_blocks)), m_size(std::exchange(o.m_size, 0))
    {}
    CellStore &operator=(CellStore &&o) noexcept
    {
        if (this != &o) {
            clear();
            m_blocks = std::move(o.m_blocks);
            m_size = std::exchange(o.m_size, 0);
        }
        return *this;
    }
    CellStore(const CellStore &) = delete;
    CellStore &operator=(const CellStore &) = delete;
    ~CellStore() { clear(); }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    Variant &operator[](std::size_t i) { return slot(i); }
    const Variant &operator[](std::size_t i) const
    {
        return const_cast<CellStore *>(this)->slot(i);
    }

    template <typename... Args> Variant &emplace_back(Args &&...args)
    {
        grow();
        Variant *v = new (raw(m_size)) Variant(std::forward<Args>(args)...);
        ++m_size;
        return *v;
    }
    void push_back(Variant v) { emplace_back(std::move(v)); }
    // Constructs the next cell from what `make()` returns, in place (no move of a temporary).
    template <typename F> Variant &emplace_made(F &&make)
    {
        grow();
        Variant *v = new (raw(m_size)) Variant(make());
        ++m_size;
        return *v;
    }

    // Destroys the last `n` cells; their room is kept for the next ones.
    void drop_back(std::size_t n)
    {
        for (; n > 0 && m_size > 0; --n)
            slot(--m_size).~Variant();
    }

    // Destroys every cell; the blocks are given back.
    void clear()
    {
        for (std::size_t i = 0; i < m_size; ++i)
            slot(i).~Variant();
        m_size = 0;
        m_blocks.clear();
    }

private:
    static constexpr std::size_t kFirst = 64;
    static constexpr std::size_t kShift = 11;
    static constexpr std::size_t kPerBlock = std::size_t(1) << kShift;
    static constexpr std::size_t kMask = kPerBlock - 1;

    struct Free
    {
        void operator()(unsigned char *p) const { ::operator delete(p); }
    };
    using Block = std::unique_ptr<unsigned char[], Free>;

    void grow()
    {
        const bool full = m_size < kFirst ? m_size == 0 : ((m_size - kFirst) & kMask) == 0;
        if (full && blockOf(m_size) == m_blocks.size()) {
            const std::size_t cells = m_blocks.empty() ? kFirst : kPerBlock;
            m_blocks.emplace_back(
                static_cast<unsigned char *>(::operator new(cells * sizeof(Variant))));
        }
    }
    static std::size_t blockOf(std::size_t i)
    {
        return i < kFirst ? 0 : 1 + ((i - kFirst) >> kShift);
    }
    void *raw(std::size_t i)
    {
        if (i < kFirst)
            return m_blocks[0].get() + i * sizeof(Variant);
        const std::size_t j = i - kFirst;
        return m_blocks[1 + (j >> kShift)].get() + (j & kMask) * sizeof(Variant);
    }
    Variant &slot(std::size_t i) { return *std::launder(reinterpret_cast<Variant *>(raw(i))); }

    std::vector<Block> m_blocks;
    std::size_t m_size = 0;
};

} // namespace zentrak
