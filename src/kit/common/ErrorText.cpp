/*
 * Rethrows a held exception to learn its type; Error is caught before its base std::exception, so
 * its own text is used.
 */
#include "common/ErrorText.h"

#include "common/Error.h"

namespace tovalen {

QString errorText(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Error& error) {
        return error.text();
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("An unknown error occurred.");
    }
}

} // namespace tovalen
