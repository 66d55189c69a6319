#pragma once

#include <functional>
#include <utility>

// A window a page shows only now and then. The page asks for it each time it needs it, so its
// owner can make it on first use and keep it; a window made beforehand is handed over as it is.
template <class T> class OnFirstUse
{
public:
    OnFirstUse(T& made) : m_get([&made]() -> T& { return made; }) {}
    explicit OnFirstUse(std::function<T&()> get) : m_get(std::move(get)) {}

    // Runs once on the window, the first time this holder hands it out.
    void whenFirstUsed(std::function<void(T&)> prepare) { m_prepare = std::move(prepare); }

    T& operator*() const
    {
        T& window = m_get();
        if (m_prepare)
            std::exchange(m_prepare, {})(window);
        return window;
    }
    T* operator->() const { return &**this; }

private:
    std::function<T&()> m_get;
    mutable std::function<void(T&)> m_prepare;
};
