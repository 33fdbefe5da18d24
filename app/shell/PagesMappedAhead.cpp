/*
 * Starts one job on the shared workers to touch the pages, and waits for it on destruction; the
 * memory must outlive this object.
 */
#include "app/shell/PagesMappedAhead.h"

#include "framework/core/UIRenderer.h"
#include "libs/threads/WorkerThreads.h"

PagesMappedAhead::PagesMappedAhead(void* memory, size_t size) : workers_(Threads::WorkerThreads::Shared()) {
    if (workers_ == nullptr) return;
    ticket_ = workers_->Start([memory, size](int) { Wui::CUIRenderer::TouchPages(memory, size, [] { return true; }); });
}

PagesMappedAhead::~PagesMappedAhead() {
    if (workers_ != nullptr) workers_->Wait(ticket_);
}
