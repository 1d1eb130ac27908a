"""The content generator's modules, one per content area (see tools/gen_content.py)."""
