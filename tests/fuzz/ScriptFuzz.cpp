// Input scripts: any text parses to a script or to an error naming a line of it.
#include "FuzzSupport.h"
#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    pawcare::ScriptParse p = pawcare::ParseScript(fuzz::Text(data, size), "fuzz.txt");
    if (!p.error.empty()) FUZZ_CHECK(p.error.rfind("fuzz.txt:", 0) == 0 && p.errorLine > 0);
    return 0;
}
