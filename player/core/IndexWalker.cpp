#include "player/core/IndexWalker.h"

const LoadedEntry* ResolveEntry(const IndexWalker& walker, const EntryRef& ref) {
  if (!ref.IsSet() || !walker.first || !walker.next) return nullptr;
  const LoadedEntry* e = walker.first();
  for (int i = 0; e && i < ref.ordinal; ++i) e = walker.next(e);
  return e && ref.Matches(*e) ? e : nullptr;
}
