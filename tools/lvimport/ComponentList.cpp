/*
 * Copies what the component registry holds into plain records for printing. Components without an
 * entry are passed over; for the others the MIME resource, when there is one, adds types and
 * extensions to the basic facts.
 */
#include "tools/lvimport/ComponentList.h"

#include <algorithm>

#include "platform/components/ComponentManager.h"

namespace lvimport {
namespace {

// Resource 0 means no MIME list. Types are added as they come, even repeated ones, while an
// extension shared by two entries stays where it first appeared.
void AddMimeFacts(int16_t mimeResource, ComponentFacts& facts) {
  lvp::MimeList mime = mimeResource ? lvp::MimeResource(mimeResource) : nullptr;
  if (!mime) return;
  for (const lvp::MimeEntry& entry : *mime) {
    facts.mimeTypes.push_back(entry.mimeType);
    for (const std::string& e : entry.extensions)
      if (std::find(facts.extensions.begin(), facts.extensions.end(), e) == facts.extensions.end())
        facts.extensions.push_back(e);
  }
}

}  // namespace

std::vector<ComponentFacts> ListComponents() {
  std::vector<ComponentFacts> list;
  for (lv::Component c : lvp::RegisteredComponents()) {
    // The host's own components (data handlers) are not what a user registered.
    if (!c->entry) continue;
    ComponentFacts facts;
    facts.name = c->name;
    facts.description = c->description;
    facts.version = c->version;
    AddMimeFacts(c->mimeResource, facts);
    facts.selectors = lvp::ComponentSupportedSelectors(c);
    list.push_back(std::move(facts));
  }
  return list;
}

}  // namespace lvimport
