#pragma once

#include <cstdlib>
#include <new>

// Replaces the program's global allocation functions: every allocation goes
// through replacedAllocation, which the including test defines, and every
// release to std::free. Include this in one file of an executable only.

/** Returns a block from std::malloc, or throws std::bad_alloc. */
void* replacedAllocation (std::size_t size);

void* operator new (std::size_t size)
{
    return replacedAllocation (size);
}
void* operator new[] (std::size_t size)
{
    return replacedAllocation (size);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return replacedAllocation (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new (size, tag);
}
void operator delete (void* block) noexcept
{
    std::free (block);
}
void operator delete[] (void* block) noexcept
{
    std::free (block);
}
void operator delete (void* block, std::size_t) noexcept
{
    std::free (block);
}
void operator delete[] (void* block, std::size_t) noexcept
{
    std::free (block);
}
