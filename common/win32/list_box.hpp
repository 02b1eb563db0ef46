// A list box seen through its window: rows and selection in UTF-8, without owning the window.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "wide.hpp"

namespace orvel::win32 {

// Rows are indexed from 0; -1 (LB_ERR) answers a question that has no row, such as the
// selection of a list with none. `selection` and `select` take a single-selection list box.
class ListBox {
public:
    explicit ListBox(HWND window = nullptr) : window_(window) {}
    HWND window() const { return window_; }

    int count() const { return static_cast<int>(send(LB_GETCOUNT)); }
    // The new row's index; LB_ERR or LB_ERRSPACE when it could not be added.
    int add(std::string_view text) const { return static_cast<int>(sendText(LB_ADDSTRING, 0, text)); }
    // At `row`, or at the end for -1.
    int insert(int row, std::string_view text) const {
        return static_cast<int>(sendText(LB_INSERTSTRING, static_cast<WPARAM>(row), text));
    }
    // The count of rows left; LB_ERR for a row that is not there.
    int remove(int row) const { return static_cast<int>(send(LB_DELETESTRING, static_cast<WPARAM>(row))); }
    void clear() const { send(LB_RESETCONTENT); }
    // Empty for a row that is not there.
    std::string text(int row) const {
        const LRESULT length = send(LB_GETTEXTLEN, static_cast<WPARAM>(row));
        if (length == LB_ERR) return {};
        std::wstring w(static_cast<std::size_t>(length) + 1, L'\0');
        const LRESULT got = send(LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(w.data()));
        if (got == LB_ERR) return {};
        w.resize(static_cast<std::size_t>(got));
        return narrow(w);
    }
    int selection() const { return static_cast<int>(send(LB_GETCURSEL)); }
    // Whether the row is among those chosen, in a list that allows several.
    bool isSelected(int row) const { return send(LB_GETSEL, static_cast<WPARAM>(row)) > 0; }
    // -1 selects nothing.
    void select(int row) const { send(LB_SETCURSEL, static_cast<WPARAM>(row)); }
    int topIndex() const { return static_cast<int>(send(LB_GETTOPINDEX)); }
    void setTopIndex(int row) const { send(LB_SETTOPINDEX, static_cast<WPARAM>(row)); }
    // Room for `rows` more rows of `bytes` in all, made at once: adding a long list row by row
    // would copy the store over and over as it grows.
    void reserve(std::size_t rows, std::size_t bytes) const {
        send(LB_INITSTORAGE, static_cast<WPARAM>(rows), static_cast<LPARAM>(bytes));
    }

private:
    LRESULT send(UINT message, WPARAM wp = 0, LPARAM lp = 0) const { return SendMessageW(window_, message, wp, lp); }
    LRESULT sendText(UINT message, WPARAM wp, std::string_view text) const {
        const std::wstring w = widen(text);
        return send(message, wp, reinterpret_cast<LPARAM>(w.c_str()));
    }

    HWND window_;
};

}  // namespace orvel::win32
