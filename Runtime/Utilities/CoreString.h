// The engine string: a text pointer, a capacity or a 16-byte inline buffer, a
// size and the memory label of its storage. Text of up to 15 characters lives
// in the inline buffer, longer text in a heap block owned by the string and
// freed under its label, and a string may also refer to external text (such as
// constant text) that it never writes to and never frees.
//
// A string is not safe for concurrent writers; copying reads the source only.
// Its storage goes through the memory manager, so it may be destroyed on
// another thread than the one that created it (except under label 1).
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace core
{

// Logs a misuse of a string operation (null text, a length past the largest
// string, a position past the end) as an error through the engine's log.
void ReportStringError(const char* format, size_t first, size_t second);

// The fields of the engine string and the three calls through which it gets,
// resizes and frees its heap text. A string type with another storage (tests
// count allocations this way) derives from this and hides the three calls.
template <class T>
struct StringStorageDefault
{
    enum : size_t
    {
        // Characters that fit the inline buffer besides the terminating NUL.
        kInternalBufferCapacity = 16 / sizeof(T) - 1
    };

    // A heap block for capacity characters and the NUL, 16-byte aligned, under
    // label; null when the memory manager cannot serve it.
    static T* AllocateText(size_t capacity, MemLabel label)
    {
        return static_cast<T*>(MemoryAllocate((capacity + 1) * sizeof(T), 16, label, kAllocateOptionNone, "", 0));
    }
    // The block resized for capacity characters and the NUL, keeping the text;
    // null on failure, the old block then staying valid.
    static T* ReallocateText(T* text, size_t capacity, MemLabel label)
    {
        return static_cast<T*>(MemoryReallocate(text, (capacity + 1) * sizeof(T), 16, label, kAllocateOptionNone, "", 0));
    }
    static void FreeText(T* text, MemLabel label) { MemoryFree(text, label); }

    // Heap text, external text, or null when the text is in the inline buffer.
    T* m_data;
    union
    {
        // Capacity of owned heap text without the NUL; 0 marks external text.
        uint64_t m_capacity;
        T m_buffer[kInternalBufferCapacity + 1];
    };
    uint64_t m_size;
    MemLabel m_label;
};

template <class T, class Storage>
class basic_string : private Storage
{
public:
    typedef T value_type;
    typedef T* iterator;
    typedef const T* const_iterator;
    typedef size_t size_type;
    static constexpr size_t npos = static_cast<size_t>(-1);
    static constexpr size_t kInlineCapacity = Storage::kInternalBufferCapacity;

    // The empty string, inline, under label (68 "String" by default).
    basic_string() noexcept { InitEmpty(kMemString); }
    explicit basic_string(MemLabel label) noexcept { InitEmpty(label); }
    // A copy of the C string text under label (68 by default). Beware: the
    // second argument is the label, not a length; a length needs the
    // three-argument form. A null text gives the empty string and logs an error.
    basic_string(const T* text, MemLabel label = kMemString);
    // A length of another integer type in the label's place is refused at
    // compile time (a 32-bit unsigned length would otherwise become the
    // label, and the text be read to a terminator it may not have).
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, MemLabel>, int> = 0>
    basic_string(const T* text, I length) = delete;
    // A copy of length characters at text under label.
    basic_string(const T* text, size_t length, MemLabel label);
    // A copy of a standard-library string (or any view) under label.
    explicit basic_string(std::basic_string_view<T> text, MemLabel label = kMemString);
    // Copies other and keeps its label; a copy of an external string refers to
    // the same external text.
    basic_string(const basic_string& other);
    // Part of other (position, count), the count clipped to other's end, under
    // other's label. A position past the end logs an error and gives the empty
    // string.
    basic_string(const basic_string& other, size_t position, size_t count = npos);
    // Takes other's storage and label; other is left empty, inline.
    basic_string(basic_string&& other) noexcept;
    // Frees owned heap text under the string's label.
    ~basic_string() { ReleaseOwned(); }

    // Assigning a string to itself does nothing; an external source makes this
    // string external too, referring to the same text; otherwise the text is
    // copied. This string keeps its own label.
    basic_string& operator=(const basic_string& other);
    // Takes other's storage when both have the same label (or other owns no
    // heap block); else copies. This string keeps its own label.
    basic_string& operator=(basic_string&& other) noexcept;
    basic_string& operator=(const T* text) { return assign(text); }

    // Replaces the text by length characters at text, which may lie inside this
    // string's own text. Allocates exactly what is needed. A null text with a
    // non-zero length logs an error and gives the empty string; a length past
    // max_size logs an error and changes nothing.
    basic_string& assign(const T* text, size_t length)
    {
        // The common case inline: the text fits the storage the string owns and
        // comes from elsewhere.
        if (text != nullptr && FitsOwnedStorage(length) && !IsWithinText(text, this->m_size))
        {
            T* own = OwnText();
            std::memmove(own, text, length * sizeof(T));
            own[length] = 0;
            this->m_size = length;
            return *this;
        }
        return AssignSlow(text, length);
    }
    basic_string& assign(const T* text);
    basic_string& assign(const basic_string& other) { return *this = other; }
    // Makes this string refer to length characters at text, which it does not
    // own and never writes to or frees; the text must stay valid and must be
    // NUL-terminated at text[length] while the string refers to it.
    basic_string& assign_external(const T* text, size_t length);
    basic_string& assign_external(const T* text);

    // Makes room for length characters (never fewer than the current size).
    // A length within the inline capacity moves owned heap text back inline
    // and frees the block; external text is copied, never freed.
    void reserve(size_t length) { ReserveStorage(length); }
    // Sets the size to length; new characters are not initialised. When the
    // length exceeds the capacity (15 inline, the size for external text) the
    // string reserves twice the capacity when grow is set and that suffices,
    // else exactly the length. External text is copied before it changes.
    void resize(size_t length, bool grow = false);
    // Sets the size to length, filling new characters with fill.
    void resize(size_t length, T fill, bool grow = false);

    // Appends length characters at text, which may lie inside this string.
    basic_string& append(const T* text, size_t length)
    {
        // The common case inline: the text fits behind the current end.
        size_t old = this->m_size;
        if (length != 0 && length <= OwnedRoom() && text != nullptr && !IsWithinText(text, old))
        {
            T* own = OwnText();
            std::memcpy(own + old, text, length * sizeof(T));
            own[old + length] = 0;
            this->m_size = old + length;
            return *this;
        }
        return AppendSlow(text, length);
    }
    basic_string& append(const T* text);
    basic_string& append(const basic_string& other) { return append(other.data(), other.size()); }
    basic_string& append(size_t count, T c);
    basic_string& operator+=(const basic_string& other) { return append(other.data(), other.size()); }
    basic_string& operator+=(const T* text) { return append(text); }
    basic_string& operator+=(T c)
    {
        push_back(c);
        return *this;
    }
    void push_back(T c)
    {
        size_t old = this->m_size;
        if (OwnedRoom() != 0)
        {
            T* own = OwnText();
            own[old] = c;
            own[old + 1] = 0;
            this->m_size = old + 1;
            return;
        }
        AppendSlow(&c, 1);
    }

    // Writable access; an external string first takes a copy of its text so
    // that writing never changes the external text.
    iterator begin() { return MakeWritable(); }
    iterator end() { return MakeWritable() + this->m_size; }
    const_iterator begin() const { return Text(); }
    const_iterator end() const { return Text() + this->m_size; }
    T& operator[](size_t index) { return MakeWritable()[index]; }
    const T& operator[](size_t index) const { return Text()[index]; }
    T& back() { return MakeWritable()[this->m_size - 1]; }
    const T& back() const { return Text()[this->m_size - 1]; }

    const T* c_str() const { return Text(); }
    const T* data() const { return Text(); }
    size_t size() const { return this->m_size; }
    size_t length() const { return this->m_size; }
    bool empty() const { return this->m_size == 0; }
    // Characters the string holds without reallocating: 15 inline, the block's
    // capacity for owned text, the size for external text.
    size_t capacity() const { return CurrentCapacity(); }
    static constexpr size_t max_size() { return (SIZE_MAX >> 2) / sizeof(T); }
    MemLabel get_memory_label() const { return this->m_label; }

    // Storage state, for callers that care where the text lives.
    bool is_inline() const { return this->m_data == nullptr; }
    bool owns_heap() const { return this->m_data != nullptr && this->m_capacity != 0; }
    bool is_external() const { return this->m_data != nullptr && this->m_capacity == 0; }

    // Empties the string; owned heap storage is kept, external text forgotten.
    void clear();
    void swap(basic_string& other) noexcept;

    std::basic_string_view<T> view() const { return std::basic_string_view<T>(Text(), this->m_size); }
    size_t find(const basic_string& what, size_t position = 0) const { return view().find(what.view(), position); }
    size_t find(const T* what, size_t position = 0) const { return view().find(what, position); }
    size_t find(T c, size_t position = 0) const { return view().find(c, position); }
    size_t rfind(const basic_string& what, size_t position = npos) const { return view().rfind(what.view(), position); }
    size_t rfind(const T* what, size_t position = npos) const { return view().rfind(what, position); }
    size_t rfind(T c, size_t position = npos) const { return view().rfind(c, position); }
    size_t find_first_of(const T* set, size_t position = 0) const { return view().find_first_of(set, position); }
    size_t find_last_of(const T* set, size_t position = npos) const { return view().find_last_of(set, position); }
    // Part of this string under its label; see the part constructor.
    basic_string substr(size_t position, size_t count = npos) const { return basic_string(*this, position, count); }

    int compare(const basic_string& other) const { return view().compare(other.view()); }
    int compare(const T* other) const { return view().compare(other); }

    friend bool operator==(const basic_string& a, const basic_string& b)
    {
        return a.m_size == b.m_size && std::memcmp(a.Text(), b.Text(), a.m_size * sizeof(T)) == 0;
    }
    friend bool operator==(const basic_string& a, const T* b)
    {
        return b != nullptr && a.view() == std::basic_string_view<T>(b);
    }
    friend bool operator<(const basic_string& a, const basic_string& b) { return a.compare(b) < 0; }
    friend bool operator>(const basic_string& a, const basic_string& b) { return a.compare(b) > 0; }
    friend bool operator<=(const basic_string& a, const basic_string& b) { return a.compare(b) <= 0; }
    friend bool operator>=(const basic_string& a, const basic_string& b) { return a.compare(b) >= 0; }

private:
    const T* Text() const { return this->m_data != nullptr ? this->m_data : this->m_buffer; }
    T* OwnText() { return this->m_data != nullptr ? this->m_data : this->m_buffer; }
    size_t CurrentCapacity() const
    {
        if (this->m_data == nullptr)
            return kInlineCapacity;
        return this->m_capacity != 0 ? this->m_capacity : this->m_size;
    }
    void InitEmpty(MemLabel label)
    {
        this->m_data = nullptr;
        this->m_capacity = 0;
        this->m_size = 0;
        this->m_label = label;
    }
    // Frees an owned block and leaves the string empty and inline.
    void ReleaseOwned()
    {
        if (owns_heap())
            Storage::FreeText(this->m_data, this->m_label);
        this->m_data = nullptr;
        this->m_capacity = 0;
        this->m_size = 0;
    }
    bool IsWithinText(const T* text, size_t size) const
    {
        uintptr_t p = reinterpret_cast<uintptr_t>(text);
        uintptr_t first = reinterpret_cast<uintptr_t>(Text());
        return p >= first && p <= first + size * sizeof(T);
    }
    // Whether length characters fit storage that the string owns (inline or
    // heap) without growing; external text never counts as room.
    bool FitsOwnedStorage(size_t length) const
    {
        if (this->m_data == nullptr)
            return length <= kInlineCapacity;
        return this->m_capacity != 0 && length <= this->m_capacity;
    }
    // Characters that fit behind the end in storage the string owns; 0 for
    // external text.
    size_t OwnedRoom() const
    {
        if (this->m_data == nullptr)
            return kInlineCapacity - this->m_size;
        return this->m_capacity != 0 ? this->m_capacity - this->m_size : 0;
    }
    basic_string& AssignSlow(const T* text, size_t length);
    basic_string& AppendSlow(const T* text, size_t length);
    bool ReserveStorage(size_t length);
    // Replaces external text by a copy of its first keep characters in storage
    // of the string's own with room for capacity characters.
    bool DetachExternal(size_t keep, size_t capacity);
    T* MakeWritable()
    {
        if (is_external())
            DetachExternal(this->m_size, this->m_size);
        return OwnText();
    }
};

template <class T, class Storage>
basic_string<T, Storage>::basic_string(const T* text, MemLabel label)
{
    InitEmpty(label);
    assign(text);
}

template <class T, class Storage>
basic_string<T, Storage>::basic_string(const T* text, size_t length, MemLabel label)
{
    InitEmpty(label);
    assign(text, length);
}

template <class T, class Storage>
basic_string<T, Storage>::basic_string(std::basic_string_view<T> text, MemLabel label)
{
    InitEmpty(label);
    assign(text.data(), text.size());
}

template <class T, class Storage>
basic_string<T, Storage>::basic_string(const basic_string& other)
{
    if (other.m_data == nullptr)
    {
        // Inline text copies with its buffer.
        this->m_data = nullptr;
        std::memcpy(this->m_buffer, other.m_buffer, sizeof(this->m_buffer));
        this->m_size = other.m_size;
        this->m_label = other.m_label;
        return;
    }
    InitEmpty(other.m_label);
    *this = other;
}

template <class T, class Storage>
basic_string<T, Storage>::basic_string(const basic_string& other, size_t position, size_t count)
{
    InitEmpty(other.m_label);
    if (position > other.m_size)
    {
        ReportStringError("core::string: part at position %zu lies past the end of a string of %zu characters",
                          position, other.m_size);
        return;
    }
    size_t rest = other.m_size - position;
    assign(other.Text() + position, count < rest ? count : rest);
}

template <class T, class Storage>
basic_string<T, Storage>::basic_string(basic_string&& other) noexcept
{
    this->m_data = other.m_data;
    this->m_capacity = other.m_capacity;
    std::memcpy(this->m_buffer, other.m_buffer, sizeof(this->m_buffer));
    this->m_size = other.m_size;
    this->m_label = other.m_label;
    other.InitEmpty(other.m_label);
}

template <class T, class Storage>
basic_string<T, Storage>& basic_string<T, Storage>::operator=(const basic_string& other)
{
    if (this == &other)
        return *this;
    if (other.is_external())
    {
        ReleaseOwned();
        this->m_data = other.m_data;
        this->m_capacity = 0;
        this->m_size = other.m_size;
        return *this;
    }
    return assign(other.Text(), other.m_size);
}

template <class T, class Storage>
basic_string<T, Storage>& basic_string<T, Storage>::operator=(basic_string&& other) noexcept
{
    if (this == &other)
        return *this;
    if (other.owns_heap() && other.m_label != this->m_label)
        return *this = static_cast<const basic_string&>(other);
    ReleaseOwned();
    this->m_data = other.m_data;
    std::memcpy(this->m_buffer, other.m_buffer, sizeof(this->m_buffer));
    this->m_size = other.m_size;
    other.InitEmpty(other.m_label);
    return *this;
}

template <class T, class Storage>
basic_string<T, Storage>& basic_string<T, Storage>::assign(const T* text)
{
    if (text == nullptr)
    {
        ReportStringError("core::string: null text assigned as the empty string", 0, 0);
        return assign(text, 0);
    }
    return assign(text, std::char_traits<T>::length(text));
}

template <class T, class Storage>
basic_string<T, Storage>& basic_string<T, Storage>::AssignSlow(const T* text, size_t length)
{
    if (length > max_size())
    {
        ReportStringError("core::string: length %zu exceeds the largest string (%zu characters)", length, max_size());
        return *this;
    }
    if (text == nullptr && length != 0)
    {
        ReportStringError("core::string: null text of %zu characters assigned as the empty string (size was %zu)",
                          length, this->m_size);
        length = 0;
    }

    // A part of the string's own text is clipped to the text that follows its
    // start, so that nothing past the text is read, and shifts in place.
    // External text is never written to, so an external string copies the part
    // into storage of its own below (the external text stays valid meanwhile).
    if (text != nullptr && IsWithinText(text, this->m_size))
    {
        size_t rest = this->m_size - static_cast<size_t>(text - Text());
        if (length > rest)
            length = rest;
        if (!is_external())
        {
            T* own = OwnText();
            if (text != own)
                std::memmove(own, text, length * sizeof(T));
            own[length] = 0;
            this->m_size = length;
            return *this;
        }
    }

    // New storage is exactly what the text needs. It is allocated before the old
    // block is freed, so that a failed allocation leaves the string as it was.
    bool needsStorage = is_external() || (is_inline() && length > kInlineCapacity) ||
                        (owns_heap() && length > this->m_capacity);
    if (needsStorage)
    {
        if (length <= kInlineCapacity)
        {
            ReleaseOwned();
        }
        else
        {
            T* block = Storage::AllocateText(length, this->m_label);
            if (block == nullptr)
                return *this;
            ReleaseOwned();
            this->m_data = block;
            this->m_capacity = length;
        }
    }
    T* own = OwnText();
    if (length != 0)
        std::memmove(own, text, length * sizeof(T));
    own[length] = 0;
    this->m_size = length;
    return *this;
}

template <class T, class Storage>
basic_string<T, Storage>& basic_string<T, Storage>::assign_external(const T* text, size_t length)
{
    if (text == nullptr)
    {
        ReportStringError("core::string: null external text of %zu characters (size was %zu)", length, this->m_size);
        ReleaseOwned();
        return *this;
    }
    ReleaseOwned();
    this->m_data = const_cast<T*>(text);
    this->m_capacity = 0;
    this->m_size = length;
    return *this;
}

template <class T, class Storage>
basic_string<T, Storage>& basic_string<T, Storage>::assign_external(const T* text)
{
    return assign_external(text, text != nullptr ? std::char_traits<T>::length(text) : 0);
}

template <class T, class Storage>
bool basic_string<T, Storage>::DetachExternal(size_t keep, size_t capacity)
{
    const T* external = this->m_data;
    if (capacity <= kInlineCapacity)
    {
        std::memcpy(this->m_buffer, external, keep * sizeof(T));
        this->m_buffer[keep] = 0;
        this->m_data = nullptr;
    }
    else
    {
        T* block = Storage::AllocateText(capacity, this->m_label);
        if (block == nullptr)
            return false;
        std::memcpy(block, external, keep * sizeof(T));
        block[keep] = 0;
        this->m_data = block;
        this->m_capacity = capacity;
    }
    this->m_size = keep;
    return true;
}

template <class T, class Storage>
bool basic_string<T, Storage>::ReserveStorage(size_t length)
{
    if (length > max_size())
    {
        ReportStringError("core::string: length %zu exceeds the largest string (%zu characters)", length, max_size());
        return false;
    }
    // The reservation never cuts the text: storage smaller than the size would
    // leave text and NUL outside what the string owns.
    if (length < this->m_size)
        length = this->m_size;

    if (is_inline())
    {
        if (length <= kInlineCapacity)
            return true;
        T* block = Storage::AllocateText(length, this->m_label);
        if (block == nullptr)
            return false;
        std::memcpy(block, this->m_buffer, (this->m_size + 1) * sizeof(T));
        this->m_data = block;
        this->m_capacity = length;
        return true;
    }
    if (owns_heap())
    {
        if (length > kInlineCapacity)
        {
            if (length == this->m_capacity)
                return true;
            T* block = Storage::ReallocateText(this->m_data, length, this->m_label);
            if (block == nullptr)
                return false;
            this->m_data = block;
            this->m_capacity = length;
            return true;
        }
        T* block = this->m_data;
        std::memcpy(this->m_buffer, block, (this->m_size + 1) * sizeof(T));
        this->m_data = nullptr;
        Storage::FreeText(block, this->m_label);
        return true;
    }
    return DetachExternal(this->m_size, length);
}

template <class T, class Storage>
void basic_string<T, Storage>::resize(size_t length, bool grow)
{
    if (length > max_size())
    {
        ReportStringError("core::string: length %zu exceeds the largest string (%zu characters)", length, max_size());
        return;
    }
    if (is_external())
    {
        // Borrowed text is never written to, not even its NUL.
        if (length == this->m_size)
            return;
        if (length < this->m_size)
        {
            DetachExternal(length, length);
            return;
        }
    }
    size_t capacity = CurrentCapacity();
    if (length > capacity)
    {
        size_t wanted = (grow && length < 2 * capacity) ? 2 * capacity : length;
        if (!ReserveStorage(wanted))
            return;
    }
    OwnText()[length] = 0;
    this->m_size = length;
}

template <class T, class Storage>
void basic_string<T, Storage>::resize(size_t length, T fill, bool grow)
{
    size_t old = this->m_size;
    resize(length, grow);
    if (this->m_size == length && length > old)
    {
        T* own = OwnText();
        for (size_t i = old; i < length; ++i)
            own[i] = fill;
    }
}

template <class T, class Storage>
basic_string<T, Storage>& basic_string<T, Storage>::AppendSlow(const T* text, size_t length)
{
    if (length == 0)
        return *this;
    if (text == nullptr)
    {
        ReportStringError("core::string: null text of %zu characters not appended (size %zu)", length, this->m_size);
        return *this;
    }
    size_t old = this->m_size;
    if (length > max_size() - old)
    {
        ReportStringError("core::string: appending %zu characters to %zu exceeds the largest string", length, old);
        return *this;
    }
    // A source inside the old text is read again from the new storage, which
    // may have replaced the old block.
    bool inside = IsWithinText(text, old);
    size_t offset = inside ? static_cast<size_t>(text - Text()) : 0;
    resize(old + length, true);
    if (this->m_size != old + length)
        return *this;
    T* own = OwnText();
    std::memmove(own + old, inside ? own + offset : text, length * sizeof(T));
    return *this;
}

template <class T, class Storage>
basic_string<T, Storage>& basic_string<T, Storage>::append(const T* text)
{
    if (text == nullptr)
    {
        ReportStringError("core::string: null text not appended", 0, 0);
        return *this;
    }
    return append(text, std::char_traits<T>::length(text));
}

template <class T, class Storage>
basic_string<T, Storage>& basic_string<T, Storage>::append(size_t count, T c)
{
    if (count == 0)
        return *this;
    size_t old = this->m_size;
    if (count > max_size() - old)
    {
        ReportStringError("core::string: appending %zu characters to %zu exceeds the largest string", count, old);
        return *this;
    }
    resize(old + count, c, true);
    return *this;
}

template <class T, class Storage>
void basic_string<T, Storage>::clear()
{
    if (is_external())
    {
        InitEmpty(this->m_label);
        return;
    }
    OwnText()[0] = 0;
    this->m_size = 0;
}

template <class T, class Storage>
void basic_string<T, Storage>::swap(basic_string& other) noexcept
{
    // Each block travels with the label it was allocated under.
    T* data = this->m_data;
    T buffer[kInlineCapacity + 1];
    std::memcpy(buffer, this->m_buffer, sizeof(buffer));
    uint64_t size = this->m_size;
    MemLabel label = this->m_label;
    this->m_data = other.m_data;
    std::memcpy(this->m_buffer, other.m_buffer, sizeof(buffer));
    this->m_size = other.m_size;
    this->m_label = other.m_label;
    other.m_data = data;
    std::memcpy(other.m_buffer, buffer, sizeof(buffer));
    other.m_size = size;
    other.m_label = label;
}

template <class T, class Storage>
basic_string<T, Storage> operator+(const basic_string<T, Storage>& a, const basic_string<T, Storage>& b)
{
    basic_string<T, Storage> result(a.get_memory_label());
    result.reserve(a.size() + b.size());
    result.append(a.data(), a.size());
    result.append(b.data(), b.size());
    return result;
}

template <class T, class Storage>
basic_string<T, Storage> operator+(const basic_string<T, Storage>& a, const T* b)
{
    basic_string<T, Storage> result(a);
    result.append(b);
    return result;
}

template <class T, class Storage>
basic_string<T, Storage> operator+(const T* a, const basic_string<T, Storage>& b)
{
    basic_string<T, Storage> result(a, b.get_memory_label());
    result.append(b.data(), b.size());
    return result;
}

typedef basic_string<char, StringStorageDefault<char> > string;

extern template class basic_string<char, StringStorageDefault<char> >;

} // namespace core

// Lowers the ASCII letters A to Z of text in place; other bytes are unchanged.
// An external string is copied first (writable access), so its text stays as
// it was.
template <class Storage>
void ToLowerInPlace(core::basic_string<char, Storage>& text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
}
