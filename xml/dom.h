#pragma once

// The whole XML stack in one include: DOM, parser, document builder, writer.
#include "xml/dom_document.h"
#include "xml/dom_element.h"
#include "xml/dom_exception.h"
#include "xml/dom_node.h"
#include "xml/dom_tools.h"
#include "xml/text_stream.h"
#include "xml/xml_document_builder.h"
#include "xml/xml_text_parser.h"
#include "xml/xml_writer.h"
