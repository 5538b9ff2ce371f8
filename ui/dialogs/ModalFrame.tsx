import '../styles/dialogs.css';
import { useId, useRef, type ReactNode } from 'react';
import { useModalLayer } from '../modality/useModalLayer';

export interface ModalFrameProps {
  title: string;
  /** The close mark's action; each dialog's own "Cancel" does the same. */
  onClose: () => void;
  /**
   * Whether Escape closes as the close mark does. The confirmations leave it without effect:
   * they need an explicit answer.
   */
  closesOnEscape: boolean;
  /** A confirmation's question: shown in the body and read out with the title. */
  description?: ReactNode;
  /** Where focus goes after closing when the control that opened the dialog is gone. */
  fallbackFocus?: () => HTMLElement | null | undefined;
  /** What follows the header (and the description): the form, or the answer buttons. */
  children: ReactNode;
}

/** The backdrop, card, header and close mark that every dialog shares, modal for the keyboard too. */
export function ModalFrame({ title, onClose, closesOnEscape, description, fallbackFocus, children }: ModalFrameProps) {
  const titleId = useId();
  const descriptionId = useId();
  const overlay = useRef<HTMLDivElement>(null);
  const card = useRef<HTMLDivElement>(null);
  useModalLayer(overlay, card, { onEscape: closesOnEscape ? onClose : undefined, fallbackFocus });

  return (
    <div className="modal-overlay" ref={overlay}>
      <div
        className="modal-content"
        ref={card}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        aria-describedby={description === undefined ? undefined : descriptionId}
        // Focusable from script only, so that opening puts the keyboard in the dialog, not in a field.
        tabIndex={-1}
      >
        <div className="modal-header">
          <h2 id={titleId}>{title}</h2>
          <button className="close-button" aria-label="Close" onClick={onClose}>
            {'\u00d7'}
          </button>
        </div>
        {description !== undefined && (
          <div className="modal-body" id={descriptionId}>
            {description}
          </div>
        )}
        {children}
      </div>
    </div>
  );
}
