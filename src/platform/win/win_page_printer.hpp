#pragma once
// A page laid out on paper by the web view's own printer, in a view of its own beside the
// window's page: written as a PDF unseen, or printed through the web view's print dialog
// shown over the window's page. Window thread only.
//
// This machine has no WebView2 runtime: the tests run it under wine against a stand-in
// of the runtime's interfaces (tests/win/fake_webview2.hpp).
#include <windows.h>

#include <WebView2.h>

#include <functional>
#include <string>

#include "core/error.hpp"
#include "core/export/paper_size.hpp"

namespace quillion::win {

// Loads pageUri (a file: address, so that its local pictures load) with scripts off, prints
// it to pdfPath on paper with the program's margins, no header or footer, and closes the
// view; done runs once, on the window's thread.
void printPageToPdf(ICoreWebView2Environment* environment, HWND window, const std::wstring& pageUri,
                    const std::wstring& pdfPath, PaperSize paper, std::function<void(Result<void>)> done);

// Shows pageUri over the window's page with the web view's print dialog on it, and closes
// the view once the dialog is gone; done runs once, on the window's thread. The dialog does
// not tell a print from a cancel.
void printPageWithDialog(ICoreWebView2Environment* environment, HWND window, const std::wstring& pageUri,
                         std::function<void(Result<void>)> done);

}  // namespace quillion::win
