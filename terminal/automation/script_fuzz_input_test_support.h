// What the script fuzz target and its seed test run (returning the first
// broken decoder invariant, or nothing): the input's bytes up to the first
// FFh are the script, the rest, in parts between FFh bytes, what the host
// sends: the first part at once, each further one as the answer to a CR the
// script sends. The far end also echoes every byte the script sends. No one types, so ESC comes once
// the script has waited long enough, and WACHT's seconds pass at once: every
// input runs in bounded time. An AUDIT line loses its path separators, so the
// audit file stays in the current directory (a scratch directory).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "terminal/automation/script.h"
#include "terminal/automation/script_far_end_test_support.h"
#include "terminal/display/decoder_invariants_test_support.h"

inline std::string ScriptWithAuditsKeptHere(std::string script) {
    size_t start = 0;
    while (start < script.size()) {
        size_t end = script.find('\n', start);
        if (end == std::string::npos) end = script.size();
        if (script.compare(start, 5, "AUDIT") == 0)
            for (size_t i = start; i < end; ++i)
                if (script[i] == '/' || script[i] == '\\' || script[i] == ':') script[i] = '_';
        start = end + 1;
    }
    return script;
}

inline std::string RunScriptFuzzInput(const uint8_t* data, size_t size, const std::string& scriptPath) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = bytes.find('\xff');
    {
        std::FILE* file = std::fopen(scriptPath.c_str(), "wb");
        if (!file) return "cannot write " + scriptPath;
        const std::string script = ScriptWithAuditsKeptHere(bytes.substr(0, split));
        std::fwrite(script.data(), 1, script.size(), file);
        std::fclose(file);
    }
    ScriptFarEnd end;
    for (size_t from = split, part = 0; from != std::string::npos; ++part) {
        const size_t next = bytes.find('\xff', from + 1);
        std::string text =
            bytes.substr(from + 1, next == std::string::npos ? std::string::npos : next - from - 1);
        if (part == 0) end.incoming = std::move(text);
        else end.answers.emplace_back("\r", std::move(text));
        from = next;
    }
    end.patience = 200;
    end.echo     = true;
    UseScriptFarEnd(end);
    ResetDecoder();
    InstallCheckingDrawOps();
    RunScript(scriptPath);
    UseRealScriptLine();
    if (!drawFault.empty()) return drawFault;
    if (const std::string fault = DecoderStateFault(); !fault.empty()) return fault;
    return PageFault();
}
