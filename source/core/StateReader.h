#pragma once

#include "core/Note.h"

#include <optional>
#include <string_view>
#include <vector>

/** Why a saved state was refused; the markers stay as they were. */
enum class StateRefusal
{
    notAStateBlob, // no magic, or no text after it
    notUtf8,
    documentType,
    entityNamedLikeMarkup, // an "&" right before a "<"
    hexReferenceCutOff, // by the end of the text or a zero byte
    instructionInsideRoot,
    nestedTooDeep, // more than 32 levels
    rootNotClosed, // no root element, or text that ends before its end
    malformed // an element that the framework's parser reads with an error
};

/** The markers of a saved state, or why there are none. */
struct StateReading
{
    std::vector<Note> notes;
    std::optional<StateRefusal> refusal;

    bool accepted() const { return ! refusal.has_value(); }
};

/** Reads the markers from the XML text of a saved state: the Note children of
    the root element, whatever the root is called, in document order.

    It reads what the framework's XML parser (juce::XmlDocument, in the C
    locale) reads from such a text, with the checks below, in one pass over
    the text and building nothing but the markers. Element names match "Note"
    without letter case, attribute names only in their own case, and the
    first of repeated attributes counts. The beat is the number that ppq
    starts with, read exactly (readDecimal), or 0 where there is none or it
    is not finite; the text is the text attribute with its references
    resolved, a reference to a surrogate or to a code beyond U+10FFFF as
    U+FFFD; a chord is one whose chord attribute starts, after white space,
    with one of "1tTyY".

    It refuses a text that is not strict UTF-8, declares a document type,
    holds an "&" right before a "<", a hexadecimal reference that the end of
    the text or a zero byte cuts off, or a processing instruction after the
    root's start tag, nests elements deeper than 32 levels, ends before its
    root element is closed, or has an element that the framework's parser
    reads with an error (an attribute without "=", a character that cannot
    start one) that no later lenient reading clears. These checks look at
    every byte of the text, zero bytes included; the elements end at the
    first zero byte, as the framework's parser reads them. */
StateReading readStateText (std::string_view xml);

/** The same for a whole blob as the framework frames it: the magic "VC2!",
    the text's length in little-endian order, the text and a zero byte. The
    text is what follows the header, no more than its length field gives. */
StateReading readStateBlob (const void* data, int sizeInBytes);
