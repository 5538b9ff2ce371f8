import '../styles/dialogs.css';
import type { ReactNode } from 'react';

export interface ModalFrameProps {
  title: string;
  /** The close mark's action; each dialog's own "Cancel" does the same. */
  onClose: () => void;
  /** A confirmation's question, shown in the body. */
  description?: ReactNode;
  /** What follows the header (and the description): the form, or the answer buttons. */
  children: ReactNode;
}

/** The backdrop, card, header and close mark that every dialog shares. */
export function ModalFrame({ title, onClose, description, children }: ModalFrameProps) {
  return (
    <div className="modal-overlay">
      <div className="modal-content">
        <div className="modal-header">
          <h2>{title}</h2>
          <button className="close-button" onClick={onClose}>
            {'\u00d7'}
          </button>
        </div>
        {description !== undefined && <div className="modal-body">{description}</div>}
        {children}
      </div>
    </div>
  );
}
