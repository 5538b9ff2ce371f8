#pragma once
// The application action behind the notice bar's "Retry": every open store is saved again at
// once, so that a failure whose cause is gone (space freed, a folder writable again) is over
// without a change having to be made first. Each save tells its outcome as any save does.

#include <gtk/gtk.h>

#include "host/g_object_ptr.hpp"
#include "host/signal_connection.hpp"
#include "store/store_service.hpp"

namespace fuelog::host {

class RetrySavesAction {
public:
  RetrySavesAction(GtkApplication* application, store::StoreService& store);
  ~RetrySavesAction();
  RetrySavesAction(const RetrySavesAction&) = delete;
  RetrySavesAction& operator=(const RetrySavesAction&) = delete;

private:
  GtkApplication* application_;
  store::StoreService& store_;
  g_object_ptr<GSimpleAction> action_;
  SignalConnection activated_;
};

}  // namespace fuelog::host
