#include "device/veskfrequencycache.h"

#include <iterator>

namespace {
// What one work cycle of a box needs: the spectra of every template its searches bound through
// whole-capture transforms, about 55 MB over a normal cycle with every switch on. Beyond that
// the spectra of the cycle push each other out and are computed again on every search.
constexpr size_t kSharedBudget = size_t(64) << 20;
} // namespace

VeskFrequencyCache::VeskFrequencyCache(size_t budgetBytes) : m_budget(budgetBytes) {}

VeskFrequencyCache &VeskFrequencyCache::shared()
{
    // Never destroyed: templates held by other statics drop their spectra when they go, which
    // may be after this function's statics are gone.
    static VeskFrequencyCache *const cache = new VeskFrequencyCache(kSharedBudget);
    return *cache;
}

cv::Mat VeskFrequencyCache::find(const Key &key)
{
    std::lock_guard<std::mutex> hold(m_lock);
    const auto found = m_index.find(key);
    if (found == m_index.end()) {
        ++m_figures.misses;
        return cv::Mat();
    }
    ++m_figures.hits;
    m_order.splice(m_order.begin(), m_order, found->second);
    return found->second->spectra;
}

void VeskFrequencyCache::insert(const Key &key, const cv::Mat &spectra)
{
    const size_t bytes = spectra.total() * spectra.elemSize();
    std::lock_guard<std::mutex> hold(m_lock);
    // Two threads may have computed the same spectra; the later ones replace the earlier.
    const auto found = m_index.find(key);
    if (found != m_index.end())
        drop(found->second);
    if (bytes > m_budget)
        return;
    shrinkTo(m_budget - bytes);
    m_order.push_front({key, spectra, bytes});
    m_index.emplace(key, m_order.begin());
    m_figures.bytes += bytes;
    ++m_figures.entries;
}

void VeskFrequencyCache::removeOwner(const void *owner)
{
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_index.lower_bound(Key{owner, INT32_MIN, INT32_MIN, INT32_MIN});
    while (it != m_index.end() && it->first.owner == owner) {
        const Order::iterator entry = it->second;
        ++it;
        drop(entry);
    }
}

size_t VeskFrequencyCache::budget() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_budget;
}

void VeskFrequencyCache::setBudget(size_t budgetBytes)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_budget = budgetBytes;
    shrinkTo(m_budget);
}

VeskFrequencyCache::Figures VeskFrequencyCache::figures() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_figures;
}

void VeskFrequencyCache::drop(Order::iterator entry)
{
    m_figures.bytes -= entry->bytes;
    --m_figures.entries;
    m_index.erase(entry->key);
    m_order.erase(entry);
}

void VeskFrequencyCache::shrinkTo(size_t bytes)
{
    while (m_figures.bytes > bytes) {
        drop(std::prev(m_order.end()));
        ++m_figures.evictions;
    }
}
