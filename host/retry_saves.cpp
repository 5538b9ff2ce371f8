#include "host/retry_saves.hpp"

#include "host/notice_bar.hpp"

namespace fuelog::host {

RetrySavesAction::RetrySavesAction(GtkApplication* application, store::StoreService& store)
    : application_(application),
      store_(store),
      action_(g_object_ptr<GSimpleAction>::adopt(g_simple_action_new(kRetrySavesAction, nullptr))) {
  activated_ = SignalConnection(action_.get(), "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer self) {
                                  auto* retry = static_cast<RetrySavesAction*>(self);
                                  g_info("saving every open store again, as asked");
                                  // A failing save fails at once; one that succeeds is a few
                                  // small files, so the window waits no longer than a change does.
                                  if (Result<void> saved = retry->store_.save_all(); !saved) {
                                    g_info("saving again failed: %s", saved.error().c_str());
                                  }
                                }),
                                this);
  g_action_map_add_action(G_ACTION_MAP(application_), G_ACTION(action_.get()));
}

RetrySavesAction::~RetrySavesAction() {
  activated_.disconnect();
  g_action_map_remove_action(G_ACTION_MAP(application_), kRetrySavesAction);
}

}  // namespace fuelog::host
