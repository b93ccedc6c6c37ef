/*
 * Converts a form file in memory and delivers the result to standard output or to a file. The
 * contents decide the direction, not the file name. Reading and converting finish completely, with
 * the input closed, before any output begins, so a bad form never damages an existing output and
 * the output may even be the input file. Every failure goes through fail, which prints the reason
 * and supplies the exit status.
 */
#include "apps/scriptel/form_command.h"

#include <CLI/CLI.hpp>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <span>

#include "apps/scriptel/atomic_file.h"
#include "platform/rtl/exceptions.h"
#include "platform/vcl/classes_errors.h"
#include "platform/vcl/file_stream.h"
#include "platform/vcl/form_text.h"
#include "platform/vcl/string_stream.h"

namespace scriptel {

namespace {

// Returns the status so that a caller can report and leave in one statement.
int fail(const std::string& message) {
  std::fprintf(stderr, "scriptel: %s\n", message.c_str());
  return 1;
}

// The converted form, and whether it is the binary one; false when the file is no form.
bool convert(vcl::TStream& in, vcl::TStream& out, bool& binary) {
  using enum vcl::TStreamOriginalFormat;
  // Stays false for both conversions to text; the caller uses it to guard the terminal.
  binary = false;
  switch (vcl::TestStreamFormat(in)) {
    case sofText:
      vcl::ObjectTextToBinary(in, out);
      binary = true;
      return true;
    case sofBinary: vcl::ObjectBinaryToText(in, out); return true;
    case sofResource: vcl::ObjectResourceToText(in, out); return true;
    case sofUnknown: break;
  }
  return false;
}

bool writeAll(std::FILE* file, const std::string& bytes) {
  // The flush is part of the test because fwrite may only fill the buffer; a full disk or closed
  // pipe can first show up there.
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
}

}  // namespace

int convertForm(const std::string& fileName, const std::string& outName) {
  vcl::TStringStream result;
  bool binary = false;
  try {
    vcl::TFileStream file(fileName, vcl::fmOpenRead | vcl::fmShareDenyWrite);
    // The rest of the file is copied into memory, and the format test and conversion work on that
    // copy.
    vcl::TStringStream in(vcl::readRemaining(file));
    if (!convert(in, result, binary))
      return fail(fileName + " is not a form file: it starts neither with object, inherited or inline nor with "
                             "the binary form's signature TPF0");
  } catch (const vcl::EFOpenError& e) {
    return fail(e.message());
  } catch (const rtl::Exception& e) {
    return fail(fileName + ": " + e.message());
  }
  const std::string& bytes = result.DataString();
  if (outName.empty() || outName == "-") {
    // Applies to a text form converted to binary. A pipe or redirected file is accepted, and so is
    // text output on a terminal.
    if (binary && ::isatty(STDOUT_FILENO))
      return fail("the binary form is not for a terminal: give -o OUT or redirect the output");
    return writeAll(stdout, bytes) ? 0 : fail("cannot write the standard output");
  }
  // A view of result's bytes without a copy; result lives until the function ends, so it outlasts
  // the write.
  std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (std::string error = writeFileAtomically(outName, data); !error.empty())
    return fail("cannot write " + outName + ": " + error);
  return 0;
}

SubCommand addFormCommand(CLI::App& program) {
  struct Options {
    std::string file, out;
  };
  auto options = std::make_shared<Options>();
  CLI::App* form = program.add_subcommand("form", "Convert a form file from its text form to its binary form, or back.");
  form->add_option("file", options->file, "The form file; its contents tell which form it is in")->required();
  form->add_option("-o,--output", options->out, "The file to write (default, or -: the standard output)");
  return {.command = form,
          .usage = "scriptel form FILE [-o OUT]",
          .run = [options] { return convertForm(options->file, options->out); }};
}

}  // namespace scriptel
