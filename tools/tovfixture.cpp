// tovfixture: writes synthetic recorder cards and backup files, and lists
// what the index reader finds in a card, card image or backup file.

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "engine/storage/CardIndex.h"
#include "tools/fixture/IndexListing.h"
#include "tools/fixture/Scenarios.h"

namespace {

// Prints the help to stderr, with the names from ScenarioNames() between its two halves, and
// returns 2 for main to pass on, apart from the 1 of a failed command.
int Usage() {
  std::fprintf(stderr,
               "usage:\n"
               "  tovfixture demo OUT.sd              write the demo recording as a backup file\n"
               "  tovfixture card SCENARIO OUT.img    write a card image (scenarios: ");
  for (const auto& n : ScenarioNames()) std::fprintf(stderr, "%s ", n.c_str());
  std::fprintf(stderr,
               ")\n"
               "  tovfixture sd SCENARIO OUT.sd       write a scenario as a backup file\n"
               "  tovfixture list [--json] PATH       list the recordings in a card, image or .sd file\n");
  return 2;
}

// Turns a writer's result into the exit status. `error` must stay a reference: callers pass it
// beside the write that fills it, and a copy could be made before that write ran.
int Written(bool ok, const std::string& path, const std::string& error) {
  if (!ok) {
    std::fprintf(stderr, "tovfixture: cannot write %s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  return 0;
}

// Only the listing goes to stdout, so JSON output can be piped; errors and the reader's note go to
// stderr. A note leaves the status at 0, a null first entry gives 1.
int List(const std::string& path, bool json) {
  CStoReader reader;
  CCardIndex index(reader, nullptr);
  const LoadedEntry* first = index.ReadCardIndex(LocateForListing(path, 0));
  if (!first) {
    std::fprintf(stderr, "tovfixture: %s\n", index.LastError().c_str());
    return 1;
  }
  const auto entries = WalkEntries(index, first);
  const std::string text = json ? FormatListingJson(entries) : FormatListingText(entries);
  std::fputs(text.c_str(), stdout);
  // What the reader left out or could not reach, beside the listing.
  if (const std::string note = index.Note(); !note.empty()) std::fprintf(stderr, "tovfixture: %s\n", note.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc < 2) return Usage();
    const std::string cmd = argv[1];
    std::string error;
    // argc counts the program name too, and each command needs its exact count: "tovfixture card
    // X" has 3, not 4, so it matches no branch and ends in Usage().
    if (cmd == "demo" && argc == 3)
      return Written(WriteSdFile(DemoRecording(), argv[2], true, &error), argv[2], error);
    if (cmd == "card" && argc == 4)
      return Written(WriteCardImage(ScenarioCard(argv[2]), argv[3], &error), argv[3], error);
    if (cmd == "sd" && argc == 4)
      return Written(WriteSdFile(ScenarioCard(argv[2]), argv[3], false, &error), argv[3], error);
    if (cmd == "list" && argc == 3) return List(argv[2], false);
    // The flag is taken only before the path; "list a.img --json" gets the usage text.
    if (cmd == "list" && argc == 4 && std::strcmp(argv[2], "--json") == 0) return List(argv[3], true);
    return Usage();
  } catch (const std::exception& e) {
    // An exception from any command ends here as a message and status 1.
    std::fprintf(stderr, "tovfixture: %s\n", e.what());
    return 1;
  }
}
