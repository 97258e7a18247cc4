/*
 * Presents a window of a media file, length bytes from an offset, as a read-only COM stream. Read
 * and Seek share one position, counted from the start of that part, and a mutex keeps each call's
 * use of it whole. The object counts its own references and goes when the last one is released.
 */
#include "platform/win/win_media_stream.hpp"

#include <algorithm>
#include <mutex>
#include <span>

#include "platform/win/win_com_handler.hpp"

namespace quillion::win {
namespace {

// Read-only; Seek moves within the part, which starts at position 0.
class MediaStream final : public ComObject<IStream> {
public:
    MediaStream(MediaFile file, std::uint64_t offset, std::uint64_t length)
        : ComObject<IStream>(IID_IStream), file_(std::move(file)), offset_(offset), length_(length) {}

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override {
        const std::lock_guard lock(mutex_);
        // Clamping the position first keeps the unsigned subtraction from wrapping when Seek has
        // gone past the end. With length 1000, position 900 and count 200, wanted is 100; at
        // position 1500 it is 0.
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(count, length_ - std::min(position_, length_)));
        std::size_t done = 0;
        if (wanted > 0) {
            const auto result = file_.readAt(offset_ + position_, std::span(static_cast<unsigned char*>(buffer), wanted));
            // A failed read leaves the position where it was, so the same bytes can be asked for
            // again.
            if (!result) return STG_E_READFAULT;
            done = *result;
        }
        position_ += done;
        if (read) *read = static_cast<ULONG>(done);
        // S_FALSE tells the reader that it got fewer bytes than it asked for, as at the end of the
        // part.
        return done < count ? S_FALSE : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
        const std::lock_guard lock(mutex_);
        long long base = 0;
        if (origin == STREAM_SEEK_CUR) base = static_cast<long long>(position_);
        else if (origin == STREAM_SEEK_END) base = static_cast<long long>(length_);
        else if (origin != STREAM_SEEK_SET) return STG_E_INVALIDFUNCTION;
        const long long target = base + move.QuadPart;
        // Only a target before the start is refused, with the position unchanged; one past the end
        // is accepted, and Read then yields nothing. From the end of 1000 bytes, a move of -100
        // gives 900.
        if (target < 0) return STG_E_INVALIDFUNCTION;
        position_ = static_cast<std::uint64_t>(target);
        if (newPosition) newPosition->QuadPart = position_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* facts, DWORD) override {
        if (facts == nullptr) return STG_E_INVALIDPOINTER;
        *facts = STATSTG{};
        // The name stays null from the zeroing above, so the caller has none to free. No lock is
        // needed, as length_ never changes.
        facts->type = STGTY_STREAM;
        facts->cbSize.QuadPart = length_;
        facts->grfMode = STGM_READ;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

private:
    ~MediaStream() override = default;

    // WebView2 may read on a thread of its own.
    std::mutex mutex_;
    const MediaFile file_;
    const std::uint64_t offset_;
    const std::uint64_t length_;
    std::uint64_t position_ = 0;
};

}  // namespace

IStream* newMediaStream(MediaFile file, std::uint64_t offset, std::uint64_t length) {
    return new MediaStream(std::move(file), offset, length);
}

}  // namespace quillion::win
