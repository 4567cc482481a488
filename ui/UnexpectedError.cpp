/*
 * Rethrows the exception being handled to learn its text, then shows that text in a box.
 */
#include "ui/UnexpectedError.h"

#include <exception>
#include <string>

void UnexpectedError::tell(MessageSink& messages) {
    std::string what;
    try {
        // With no exception being handled, this throw would call std::terminate.
        throw;
    } catch (const std::exception& error) {
        what = error.what();
    } catch (...) {
        what = "an error of an unknown kind";
    }
    messages.showMessage("Something went wrong that the synthesizer did not expect:\n\n" + what +
                             "\n\nThe window stays open; saving the sound now keeps it safe.",
                         caption);
}
