#include "platform/NativeAds.h"

#include "engine/Ref.h"
#include "platform/Services.h"

namespace platform {

void NativeAdHolder::OnEnable() {
  auto* services = dynamic_cast<Services*>(engine().services());
  NativeAdLoader* loader = services ? services->nativeAds() : nullptr;
  if (!loader) return;
  ++requests_;
  // The holder may be gone by the time the package answers.
  engine::Ref<NativeAdHolder> self(this);
  loader->LoadNativeAd(adUnitId, {
                                     .loaded =
                                         [self](const std::string& d) {
                                           if (self) self->AdLoaded.Invoke(d);
                                         },
                                     .failed =
                                         [self](const std::string& f) {
                                           if (self) self->AdFailed.Invoke(f);
                                         },
                                     .clicked =
                                         [self] {
                                           if (self) self->AdClicked.Invoke();
                                         },
                                     .paid =
                                         [self](const AdValue& v) {
                                           if (self) self->OnAdPaid.Invoke(v);
                                         },
                                 });
}

}  // namespace platform
