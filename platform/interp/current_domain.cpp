/*
 * Caches the current domain for each thread: the first query asks the runtime, later ones read the
 * copy, and a switch to the domain already current stops there.
 */
#include "platform/interp/current_domain.h"

namespace interp {
namespace {

struct Current {
  MonoDomain* domain = nullptr;
  bool known = false;
};

thread_local Current t_current;

}  // namespace

MonoDomain* CurrentDomain() {
  if (!t_current.known) ResyncCurrentDomain();
  return t_current.domain;
}

void SwitchDomain(MonoDomain* domain) {
  if (!domain || CurrentDomain() == domain) return;
  mono_domain_set(domain, false);
  t_current.domain = domain;
}

void ResyncCurrentDomain() {
  t_current.domain = mono_domain_get();
  t_current.known = true;
}

}  // namespace interp
