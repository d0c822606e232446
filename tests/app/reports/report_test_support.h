#pragma once

#include "platform/main_window_services.h"
#include "platform/text_catalog.h"
#include "support/fake_services.h"

namespace dravik::testing {

// Recording services whose texts are the program's own, in the language chosen.
class CatalogServices : public FakeServices {
 public:
  explicit CatalogServices(int language = kLanguageGerman) {
    catalog.LoadResources();
    catalog.SetLanguage(language);
  }
  QString WindowText(QStringView window, QStringView id) const override {
    return catalog.WindowText(window, id);
  }
  TextCatalog catalog;
};

}  // namespace dravik::testing
